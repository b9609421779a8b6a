// Props and bombs in the fight arena: a crate caught and thrown like a character, a bomb that
// stays quiet until a holder has let it go and then goes off at its first touch, the blast's
// reach and fall-off, two blasts due in one step, a bomb gone while a whip holds it, and the
// camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/fight_scene.h"
#include "combat/grab_object.h"
#include "combat/opponent_detector_collider.h"
#include "flow/game_manager.h"
#include "opponents/bomb.h"
#include "opponents/explosion.h"
#include "opponents/grabbable_objects.h"
#include "opponents/opponent_controller.h"
#include "platform/core/clock.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_module.h"

namespace lf::test {
namespace {

using nlohmann::json;

// A prop from the game's templates at `at` (the prop's root, on the ground when y is 0).
json Prop(const std::string& name, const std::string& tmpl, Vec3 at, json overrides = json::object()) {
    return {{"name", name}, {"template", tmpl}, {"position", {at.x, at.y, at.z}}, {"overrides", std::move(overrides)}};
}

// A crate that floats where it is put, so a blast's push is all that moves it.
json FloatingCrate(const std::string& name, Vec3 at) {
    return Prop(name, "crate", at,
                {{"GrabPoint", {{"components", json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}})}}}});
}

// A bomb whose blast has a round radius and power, for figures that are easy to check.
json Bomb(const std::string& name, Vec3 at, float radius = 3, float power = 600) {
    return Prop(name, "bomb", at,
                {{"GrabPoint/BlastTrigger",
                  {{"components", json::array({{{"type", "Explosion"}, {"fields", {{"radius", radius}, {"power", power}}}}})}}}});
}

// A bomb that floats where it is put, touching nothing.
json FloatingBomb(const std::string& name, Vec3 at) {
    return Prop(name, "bomb", at,
                {{"GrabPoint", {{"components", json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}})}}}});
}

class Props : public FightScene {
protected:
    Props() { TweenModule::For(world); }

    // The player at the arena's south end facing north, and the given props.
    void Arena(const json& props, Vec3 player = {0, 0, -4}) {
        ASSERT_TRUE(LoadFight(FightSceneJson({"Player", player}, {}, json::object(), props)));
        Frames(3);  // the detection box sees what is in it
    }
    void Tap() {
        stick().Press();
        stick().Release();
    }
    // Catches what is in reach and pulls it in for a second.
    void CatchAndHold() {
        Tap();
        player().ThrowWhipAndGrab();
        Frames(60);
    }
    GrabbableObjects& prop(const std::string& name) { return Get<GrabbableObjects>(name); }
    GameObject& point(const std::string& name) { return Get(name + "/GrabPoint"); }
    GrabObject& grab(const std::string& name) { return Get<GrabObject>(name + "/GrabPoint"); }
    Rigidbody& body(const std::string& name) { return Get<Rigidbody>(name + "/GrabPoint"); }
    lf::Bomb& bomb(const std::string& name) { return Get<lf::Bomb>(name); }
    Collider& trigger(const std::string& name) { return Get<Collider>(name + "/GrabPoint/BlastTrigger"); }
    bool WaistShown(const std::string& name) { return Get(name + "/GrabPoint/WhipWaist").ActiveSelf(); }
    // How often the bomb's blast effect was played.
    int Blasts(const std::string& name) {
        GameObject* effect = bomb(name).Effect();
        return effect ? effect->GetComponent<ParticleSystem>()->PlayCount() : -1;
    }
    Transform& cameraTransform() { return Get("CameraRig/Main Camera").transform(); }
    int Logged(const std::string& line) const {
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }
};

TEST_F(Props, ACrateIsCaughtHeldAndThrownLikeACharacterAndCanBeCaughtAgain) {
    Arena(json::array({Prop("Crate", "crate", {0, 0, 0})}));
    Tap();
    EXPECT_EQ(player().State(), CharacterState::GrabbedOpponent);
    EXPECT_EQ(player().GrabTarget(), &point("Crate"));
    EXPECT_EQ(prop("Crate").State(), CharacterState::IsGrabbed);
    EXPECT_TRUE(grab("Crate").IsGrabbed());
    player().ThrowWhipAndGrab();
    EXPECT_TRUE(body("Crate").IsKinematic());
    EXPECT_TRUE(WaistShown("Crate"));
    EXPECT_FALSE(prop("Crate").IsRagdoll());  // a prop never goes limp
    Frames(60);
    const Vec3 hold = player().EndLine()->Position();
    EXPECT_LT(glm::length(point("Crate").transform().Position() - hold), 0.05f);

    Tap();  // the throw: let go and pushed up by 500, like a character
    EXPECT_EQ(prop("Crate").State(), CharacterState::Ragdoll);
    EXPECT_FALSE(WaistShown("Crate"));
    EXPECT_FALSE(body("Crate").IsKinematic());
    EXPECT_FALSE(grab("Crate").IsGrabbed());
    EXPECT_EQ(point("Crate").transform().Parent(), &Get("Crate").transform());
    const double thrownAt = Time::Now();
    RunUntil([&] { return Time::Now() - thrownAt >= 0.02; }, 0.1f);
    EXPECT_NEAR(body("Crate").Mass() * body("Crate").Velocity().y, 500 - body("Crate").Mass() * 9.81f * 0.02f, 25.0f);
    EXPECT_TRUE(Errors().empty()) << Errors().front();  // a crate has no blast trigger to arm

    // Landed and still in Ragdoll (a prop has no recovery), it can be caught again.
    ASSERT_TRUE(RunUntil([&] { return body("Crate").Velocity().y < 0 && point("Crate").transform().Position().y < 0.5f; }, 4));
    Frames(60);
    EXPECT_EQ(prop("Crate").State(), CharacterState::Ragdoll);
    ASSERT_EQ(player().opponentDetectorCollider->GetOpponent(), &point("Crate"));
    Tap();
    EXPECT_EQ(prop("Crate").State(), CharacterState::IsGrabbed);
}

TEST_F(Props, ABombStaysQuietUntilLetGoAndThenGoesOffAtItsFirstTouch) {
    Arena(json::array({Bomb("Bomb", {0, 0, 0}), Prop("Crate", "crate", {1.2f, 0, 0})}));
    // Lying on the ground against a crate, it never goes off before a holder lets it go.
    Frames(120);
    EXPECT_FALSE(trigger("Bomb").Enabled());
    EXPECT_FALSE(bomb("Bomb").IsArmed());
    EXPECT_TRUE(Get<MeshRenderer>("Bomb/GrabPoint/Shell").Enabled());
    EXPECT_FALSE(Get("Bomb/GrabPoint/Shell/FuseSpark").GetComponent<ParticleSystem>()->IsPlaying());
    ASSERT_NE(bomb("Bomb").Effect(), nullptr);
    EXPECT_EQ(Blasts("Bomb"), 0);

    // Held, it is quiet too, though the whip drags it past the crate.
    CatchAndHold();
    EXPECT_FALSE(bomb("Bomb").IsArmed());
    EXPECT_EQ(Blasts("Bomb"), 0);

    // Let go, it is armed, flies up and goes off where it lands.
    Tap();
    EXPECT_TRUE(bomb("Bomb").IsArmed());
    Frames(2);
    EXPECT_TRUE(Get("Bomb/GrabPoint/Shell/FuseSpark").GetComponent<ParticleSystem>()->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return bomb("Bomb").IsSpent(); }, 4));
    const Vec3 at = point("Bomb").transform().Position();
    EXPECT_LT(at.y, 0.6f);  // on the ground, not at the release
    EXPECT_EQ(Blasts("Bomb"), 1);
    EXPECT_LT(glm::length(bomb("Bomb").Effect()->transform().Position() - at), 0.1f);
    EXPECT_FALSE(Get<MeshRenderer>("Bomb/GrabPoint/Shell").Enabled());
    EXPECT_FALSE(trigger("Bomb").Enabled());
    EXPECT_FALSE(Get<Collider>("Bomb/GrabPoint").Enabled());
    EXPECT_FALSE(Get("Bomb/GrabPoint/Shell/FuseSpark").GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_TRUE(Get("Bomb").ActiveSelf());  // the spent bomb stays, hidden
    // The spent bomb is out of every reach.
    EXPECT_NE(player().opponentDetectorCollider->GetOpponent(), &point("Bomb"));
    Frames(120);
    EXPECT_EQ(Blasts("Bomb"), 1);
}

// Crates floating in a row east of a bomb whose blast reaches 3 m with a power of 600: the
// distance of each crate's centre from the blast, whether it is knocked out, and the push.
TEST_F(Props, TheBlastKnocksOutWhatItsSphereTouchesAndPushesItLessTheFartherItIs) {
    struct Case {
        const char* name;
        Vec3 direction;  // from the bomb, level
        float distance;  // of the crate's centre
        bool knockedOut; // its collider touches the sphere
        bool pushed;     // its centre is inside the radius
    };
    const Case cases[] = {
        {"Near", {1, 0, 0}, 1.2f, true, true},
        {"Mid", {-1, 0, 0}, 1.9f, true, true},
        {"Far", {0, 0, 1}, 2.6f, true, true},
        {"Edge", {0, 0, -1}, 3.3f, true, false},  // the box touches the sphere, its centre is past the radius
        {"Out", {1, 0, 0}, 3.7f, false, false},
    };
    const float bombHeight = 0.45f;  // the crates float at the bomb's grab point height
    json props = json::array({Bomb("Bomb", {0, bombHeight - 0.34f, 0})});
    for (const Case& c : cases) {
        const Vec3 at = c.direction * c.distance;
        props.push_back(FloatingCrate(c.name, {at.x, bombHeight - 0.45f, at.z}));
    }
    Arena(props, {-6, 0, -6});
    // Armed as a holder's release arms it, the bomb touches the ground at once.
    prop("Bomb").StopGrabParticle();
    Frames(2);
    ASSERT_TRUE(bomb("Bomb").IsSpent());
    const Vec3 centre = bomb("Bomb").Effect()->transform().Position();
    const float mass = body("Near").Mass();
    const float power = 600, radius = 3;
    float lastSpeed = 1e9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(prop(c.name).State(), c.knockedOut ? CharacterState::Throw : CharacterState::Normal);
        EXPECT_EQ(grab(c.name).IsGrabbed(), c.knockedOut);
        EXPECT_EQ(WaistShown(c.name), c.knockedOut);
        const Vec3 v = body(c.name).Velocity();
        const float speed = glm::length(v);
        if (!c.pushed) {
            EXPECT_LT(speed, 1e-3f);
            continue;
        }
        // The push, from a centre lifted by the upward modifier, falls off linearly to the radius.
        const float distance = glm::length(point(c.name).transform().Position() - centre);
        EXPECT_NEAR(speed, power * (1 - distance / radius) / mass, 0.05f * power / mass);
        EXPECT_GT(glm::dot(v, c.direction), 0);  // away from the blast
        EXPECT_GT(v.y, 0);                       // and lifted
        EXPECT_LT(speed, lastSpeed);
        lastSpeed = speed;
    }
    // Every object the blast found is named in the log, the bomb's own grab point too.
    EXPECT_EQ(Logged("GrabPoint"), 5);
    EXPECT_FALSE(body("Bomb").Velocity().x > 0.01f);  // the bomb's own grab point is not pushed
}

TEST_F(Props, TwoTouchesInTheStepThatSetsABombOffMakeOneBlast) {
    // Resting on the ground beside a crate, its trigger starts touching both when it is armed.
    Arena(json::array({Bomb("Bomb", {0, 0, 0}), Prop("Crate", "crate", {0.8f, 0, 0})}), {0, 0, -6});
    prop("Bomb").StopGrabParticle();
    Frames(2);
    ASSERT_TRUE(bomb("Bomb").IsSpent());
    EXPECT_EQ(Blasts("Bomb"), 1);
    EXPECT_EQ(Logged("GrabPoint"), 2);  // the bomb's own grab point and the crate's, once each
}

TEST_F(Props, TwoArmedBombsTouchingInOneStepBothGoOffOnceAndTheCameraSettlesBack) {
    Arena(json::array({Bomb("A", {0, 0, 0}), Bomb("B", {0.7f, 0, 0})}), {0, 0, -6});
    prop("A").StopGrabParticle();
    prop("B").StopGrabParticle();
    Frames(2);
    EXPECT_TRUE(bomb("A").IsSpent());
    EXPECT_TRUE(bomb("B").IsSpent());
    EXPECT_EQ(Blasts("A"), 1);
    EXPECT_EQ(Blasts("B"), 1);
    // The first blast caught the second bomb; the second found the first already without colliders.
    const bool aFirst = prop("B").State() == CharacterState::Throw;
    EXPECT_NE(aFirst, prop("A").State() == CharacterState::Throw);
    // Two shakes in one step: the camera comes back exactly onto its rig.
    Frames(40);
    EXPECT_EQ(cameraTransform().LocalPosition(), Vec3(0));
}

TEST_F(Props, TheMainCameraShakesHardForHalfASecondAndComesBackOntoItsRig) {
    Arena(json::array({Bomb("Bomb", {0, 0, 0})}), {0, 0, -6});
    prop("Bomb").StopGrabParticle();
    Frames(2);
    ASSERT_TRUE(bomb("Bomb").IsSpent());
    const double from = Time::Now();
    float widest = 0, late = 0;
    RunUntil([&] {
        const float off = glm::length(cameraTransform().LocalPosition());
        if (Time::Now() - from < 0.1) widest = std::max(widest, off);
        if (Time::Now() - from > 0.4) late = std::max(late, off);
        return Time::Now() - from > 0.5;
    }, 1);
    EXPECT_GT(widest, 1.0f);   // a strength of 3
    EXPECT_LT(late, widest * 0.4f);  // fading out
    Frames(6);
    EXPECT_EQ(cameraTransform().LocalPosition(), Vec3(0));
}

TEST_F(Props, AnArmedBombCaughtAgainGoesOffOnTheWhipAndItsReleaseDoesNotArmItAgain) {
    Arena(json::array({FloatingBomb("Bomb", {0, 1.2f, 0}), FloatingCrate("Crate", {4, 1, 4})}));
    prop("Bomb").StopGrabParticle();  // armed by an earlier holder's release, in the air
    CatchAndHold();
    ASSERT_FALSE(bomb("Bomb").IsSpent());
    ASSERT_TRUE(bomb("Bomb").IsArmed());
    // A crate knocked against it while it hangs on the whip sets it off.
    const Vec3 at = point("Bomb").transform().Position();
    body("Crate").SetPosition(at + Vec3(0.8f, 0, 0));
    Frames(2);
    ASSERT_TRUE(bomb("Bomb").IsSpent());
    EXPECT_EQ(player().State(), CharacterState::GrabbedOpponent);
    EXPECT_EQ(prop("Crate").State(), CharacterState::Throw);
    // The throw of the spent bomb enables its trigger again; it stays spent.
    Tap();
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_TRUE(trigger("Bomb").Enabled());
    body("Crate").SetPosition(point("Bomb").transform().Position() + Vec3(0.5f, 0, 0));
    Frames(60);
    EXPECT_EQ(Blasts("Bomb"), 1);
    EXPECT_FALSE(bomb("Bomb").IsArmed());
    EXPECT_FALSE(Get<MeshRenderer>("Bomb/GrabPoint/Shell").Enabled());
}

TEST_F(Props, ABombRemovedWhileAWhipHoldsItLeavesTheHolderNothingToThrow) {
    Arena(json::array({Bomb("Bomb", {0, 0, 0})}));
    CatchAndHold();
    GameObject* effect = bomb("Bomb").Effect();
    ASSERT_NE(effect, nullptr);
    Ref<GameObject> effectRef(effect);
    world.Destroy(&Get("Bomb"));
    Frames(2);
    EXPECT_FALSE(effectRef);  // an effect that never played goes with its bomb
    Tap();
    EXPECT_EQ(player().State(), CharacterState::Normal);
    Frames(30);
    EXPECT_EQ(player().opponentDetectorCollider->GetOpponent(), nullptr);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(Props, ThePlayerCaughtInABlastIsKnockedDownAndStandsUpThreeSecondsLater) {
    // The bomb as level designers get it, 2.5 m north of the player, who has the arena behind it.
    Arena(json::array({Prop("Bomb", "bomb", {0, 0, 5.5f})}), {0, 0, 3});
    prop("Bomb").StopGrabParticle();
    Frames(2);
    ASSERT_TRUE(bomb("Bomb").IsSpent());
    const double blastAt = Time::Now();
    EXPECT_EQ(player().State(), CharacterState::Throw);
    EXPECT_TRUE(player().IsRagdoll());
    Rigidbody* selfPoint = player().SelfGrabObject();
    EXPECT_TRUE(selfPoint->GetComponent<GrabObject>()->IsGrabbed());
    ASSERT_TRUE(RunUntil([&] { return !player().IsRagdoll(); }, 5));
    // 3 s after the blast, or a little later if it is still flying then.
    EXPECT_GE(Time::Now() - blastAt, 3.0 - 1.0 / 60);
    EXPECT_LE(Time::Now() - blastAt, 3.0 + 3 * 0.5);
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_FALSE(selfPoint->GetComponent<GrabObject>()->IsGrabbed());  // the opponents may choose it again
}

TEST_F(Props, AnOpponentCatchesSpinsAndFlingsABombWhichGoesOffWhereItLands) {
    Arena(json::array({Bomb("Bomb", {0, 0, 0}), StillRedOpponent(-4)}), {7, 0, 7});
    GameManager::Instance()->SetGameStarted(true);
    OpponentController& red = Get<OpponentController>("Red");
    bool caught = false;
    ASSERT_TRUE(RunUntil([&] {
        caught = caught || red.GrabReady();
        return caught && !red.GrabReady();
    }, 6));
    // Let go after the spin: the bomb is armed, free, and no longer held by anyone.
    EXPECT_EQ(prop("Bomb").State(), CharacterState::Ragdoll);
    EXPECT_FALSE(grab("Bomb").IsGrabbed());
    EXPECT_FALSE(body("Bomb").IsKinematic());
    EXPECT_TRUE(bomb("Bomb").IsArmed() || bomb("Bomb").IsSpent());
    ASSERT_TRUE(RunUntil([&] { return bomb("Bomb").IsSpent(); }, 5));
    EXPECT_EQ(Blasts("Bomb"), 1);
}

TEST_F(Props, AnUnknownLayerInTheBlastMaskFailsTheSceneNamingTheField) {
    const json scene = FightSceneJson(
        {"Player", {0, 0, -4}}, {}, json::object(),
        json::array({Prop("Bomb", "bomb", {0, 0, 0},
                          {{"GrabPoint/BlastTrigger",
                            {{"components", json::array({{{"type", "Explosion"}, {"fields", {{"layerMask", {"Grabable", "Nope"}}}}}})}}}})}));
    const Result<> loaded = world.LoadSceneJson(scene, "test", 1);
    ASSERT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.Message().find("Explosion.layerMask: unknown layer \"Nope\""), std::string::npos) << loaded.Message();
}

}  // namespace
}  // namespace lf::test
