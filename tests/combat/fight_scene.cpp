/*
 * Turns a list of fighters into a complete fight scene as JSON, loads it and gathers what is
 * logged and reported while it runs. FightSceneJson gets each character from PlayerJson,
 * StillOpponent or OpponentBodyJson, which add their own components and references to the shared
 * Body. LoadFight then loads the result and steps one frame. References between objects are
 * written as scene paths, so object names and path prefixes have to agree.
 */
#include "combat/fight_scene.h"

#include <memory>

#include "platform/physics/rigidbody.h"

namespace lf::test {

LF_REGISTER_COMPONENT(TestStick)

namespace {

using nlohmann::json;

// The body template with every limb tagged, so the death zone knows whose limb came in.
json Body(const Fighter& f, const std::string& tag, json components, json overrides) {
    // Indexing adds the tag to whatever overrides the caller passed and creates the missing
    // entries, so the player's DetectionBox override survives beside the limbs.
    for (const char* limb : kHumanoidLimbs) overrides[limb]["tag"] = tag;
    return {{"name", f.name},
            {"template", "humanoid"},
            {"tag", tag},
            {"position", {f.position.x, f.position.y, f.position.z}},
            {"rotation", {0, f.yaw, 0}},
            {"components", std::move(components)},
            {"overrides", std::move(overrides)}};
}

json PlayerJson(const Fighter& f) {
    // The prefix ends in a slash and assumes the player sits under OpponentManager: for a fighter
    // named Player, the hip becomes OpponentManager/Player/Hip.
    const std::string p = "OpponentManager/" + f.name + "/";
    json body = Body(f, "Player",
                     json::array({{{"type", "PlayerController"},
                                   {"fields",
                                    {{"hip", p + "Hip"},
                                     {"opponentDetectorCollider", p + "DetectionBox"},
                                     {"line", p + "Whip"},
                                     {"lineStartPos", p + "Hip/Spine/UpperArmR/LowerArmR/WhipHandle"},
                                     {"endLine", p + "HoldPivot/EndLine"},
                                     {"roll", p + "Whip/Roll"},
                                     {"whipBody", p + "WhipBody"},
                                     {"whipWaist", p + "WhipWaist"},
                                     {"footSign", p + "FootSign"},
                                     {"winVFX", p + "WinVFX"},
                                     {"grabParticle", p + "Hip/Spine/Head/GrabParticle"},
                                     {"stunnedParticle", p + "Hip/Spine/Head/StunnedParticle"},
                                     {"selfGrabObject", p + "GrabPoint"}}}},
                                  {{"type", "CharacterMovement"}, {"fields", {{"anim", "OpponentManager/" + f.name}}}}}),
                     {{"DetectionBox",
                       {{"components", json::array({{{"type", "OpponentDetectorCollider"}, {"fields", {{"isMainPlayer", true}}}}})}}}});
    // These names complete paths used in the fields above, such as Whip/Roll and FootSign, so
    // renaming one here means changing its path too. The lists are spelled as json::array because
    // nlohmann reads a braced list of pairs that start with strings as an object.
    body["children"] = json::array({
        {{"name", "Whip"},
         {"position", {0, 1.2, 0.3}},
         {"components", json::array({{{"type", "LineRenderer"}}})},
         {"children", json::array({{{"name", "Roll"}, {"active", false}}})}},
        {{"name", "WhipBody"}},
        {{"name", "WhipWaist"}, {"active", false}},
        {{"name", "FootSign"}},
        {{"name", "WinVFX"}, {"components", json::array({{{"type", "ParticleSystem"}}})}},
    });
    return body;
}

}  // namespace

// An opponent without the real controller: BodyDriver only holds the state and handles falling and
// getting up. parentPath must be empty or end in a slash, since it is put straight before the
// name.
json OpponentBodyJson(const Fighter& f, const std::string& parentPath) {
    const std::string p = parentPath + f.name + "/";
    return Body(f, "Opponent",
                json::array({{{"type", "BodyDriver"},
                              {"fields", {{"hip", p + "Hip"}, {"endLine", p + "HoldPivot/EndLine"}, {"selfGrabObject", p + "GrabPoint"}}}}}),
                json::object());
}

// An opponent with the real OpponentController, whose move controller is marked inactive.
// parentPath follows the same rule as in OpponentBodyJson, and the meshes entry points at the
// fighter's own root.
json StillOpponent(const Fighter& f, const std::string& parentPath) {
    const std::string p = parentPath + f.name + "/";
    return Body(f, "Opponent",
                json::array({{{"type", "AgentAnimator"}},
                             {{"type", "AgentMoveController"}, {"fields", {{"inactive", true}}}},
                             {{"type", "OpponentController"},
                              {"fields",
                               {{"hip", p + "Hip"},
                                {"opponentDetectorCollider", p + "DetectionBox"},
                                {"lineStartPos", p + "Hip/Spine/UpperArmR/LowerArmR/WhipHandle"},
                                {"endLine", p + "HoldPivot/EndLine"},
                                {"selfGrabObject", p + "GrabPoint"},
                                {"meshes", {parentPath + f.name}}}}}}),
                json::object());
}

// Stands at the root of a scene, so the parent path is empty and its hip is simply Red/Hip.
json StillRedOpponent(float z) { return StillOpponent({"Red", {0.2f, 0, z}}, ""); }

json FightSceneJson(const Fighter& player, const std::vector<Fighter>& opponents, const json& zoneFields,
                    const json& extra) {
    json zone = {{"type", "DeathZone"}};
    // The key is left out when there is nothing to set, so the zone then keeps its default fields.
    if (!zoneFields.is_null() && !zoneFields.empty()) zone["fields"] = zoneFields;
    // The player is the first child of OpponentManager, and the opponents follow in the order
    // given.
    json roster = json::array({PlayerJson(player)});
    for (const Fighter& o : opponents)
        roster.push_back(o.fights ? StillOpponent(o, "OpponentManager/") : OpponentBodyJson(o, "OpponentManager/"));
    // The floor's top lies at y = 0 and its edges at 8 m on each side. The zone is 4 m high around
    // y = -8, so it spans -10 to -6 and a character falls about 6 m before reaching it; its 200 m
    // width catches falls far from the floor.
    json objects = json::array({
        {{"name", "Ground"},
         {"tag", "Ground"},
         {"layer", "Ground"},
         {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {16, 1, 16}}, {"center", {0, -0.5, 0}}}}}})}},
        {{"name", "Zone"},
         {"position", {0, -8, 0}},
         {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {200, 4, 200}}}}},
                                     zone})}},
        {{"name", "Stick"}, {"components", json::array({{{"type", "TestStick"}}})}},
        {{"name", "GameManager"}, {"components", json::array({{{"type", "GameManager"}, {"fields", {{"joystick", "Stick"}}}}})}},
        {{"name", "HUD"},
         {"components", json::array({{{"type", "UIManager"},
                                      {"fields",
                                       {{"opponentCount", "HUD/Count"},
                                        {"endLevelPanel", "HUD/EndLevelPanel"},
                                        {"failedPanel", "HUD/FailedPanel"}}}}})},
         {"children", json::array({{{"name", "Count"}, {"components", json::array({{{"type", "Text"}}})}},
                                   {{"name", "EndLevelPanel"}, {"active", false}},
                                   {{"name", "FailedPanel"}, {"active", false}}})}},
        {{"name", "Loader"}, {"components", json::array({{{"type", "Loader"}}})}},
        {{"name", "Sound"},
         {"components", json::array({{{"type", "AudioManager"}, {"fields", {{"lowAudioSource", "Sound/Low"}, {"win", "Win"}, {"fall", "Fall"}}}}})},
         {"children", json::array({{{"name", "Low"}, {"components", json::array({{{"type", "AudioSource"}}})}}})}},
        {{"name", "CameraRig"},
         {"position", {0, 19, -24}},
         {"rotation", {40, 0, 0}},
         {"components", json::array({{{"type", "CameraMovement"}}})},
         {"children", json::array({{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", json::array({{{"type", "Camera"}}})}}})}},
        {{"name", "OpponentManager"}, {"components", json::array({{{"type", "OpponentManager"}}})}, {"children", roster}},
    });
    // Extra objects go in at the root, after the standard ones. A null value adds nothing, as
    // nlohmann iterates it as empty.
    for (const json& e : extra) objects.push_back(e);
    return {{"name", "Fight"}, {"objects", objects}};
}

FightScene::FightScene() {
    auto a = std::make_unique<RecordingAnalytics>();
    // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. From
    // then on the world has the recorder and the tests read it through this pointer.
    analytics = a.get();
    world.SetAnalytics(std::move(a));
}

bool FightScene::LoadFight(const nlohmann::json& scene) {
    if (!LoadJson(scene.dump())) return false;
    // The capture takes the current sink out before the new one is installed, so each line is kept
    // in logLines and still reaches the earlier sink. Messages from the load itself come too early
    // to be kept; those of the first step below are.
    Log::SetSink([this, previous = Log::SetSink(nullptr)](LogLevel level, std::string_view line) {
        logLines.emplace_back(line);
        if (previous) previous(level, line);
    });
    world.Step(1.0f / 60);
    return true;
}

// Moving the root carries the limbs along in the transform tree, and each rigid body is then set
// to its transform's new pose, so physics does not go on from the old place. Facing is kept, and
// velocities are not reset here.
void FightScene::Teleport(GameObject& character, const Vec3& at) {
    character.transform().SetPosition(at);
    std::vector<Rigidbody*> bodies;
    character.GetComponentsInChildren<Rigidbody>(bodies, true);
    for (Rigidbody* rb : bodies) {
        rb->SetPosition(rb->transform().Position());
        rb->SetRotation(rb->transform().Rotation());
    }
}

// Only the event names, in the order they were reported, which lets a test compare the whole
// sequence at once.
std::vector<std::string> FightScene::Events() const {
    std::vector<std::string> out;
    for (const auto& r : analytics->reports) out.push_back(r.event);
    return out;
}

}  // namespace lf::test
