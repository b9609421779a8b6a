#include "combat/combat_scene.h"

#include <nlohmann/json.hpp>

#include "platform/core/field_traits.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {

LF_REGISTER_COMPONENT(BodyDriver)

void BodyDriver::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength);
    r.Field("recoverDelay", recoverDelay);
    r.Field("hip", hip);
    r.Field("endLine", endLine);
    r.Field("selfGrabObject", selfGrabObject);
    r.State("PlayerState", state_);
    r.State("IsRagdoll", ragdoll_);
    r.State("IsDead", dead_);
    r.State("groundDetected", groundDetected_);
    r.State("groundEvents", groundEvents);
    r.Method("MakeUnragdoll", &BodyDriver::MakeUnragdoll);
}

void BodyDriver::OnEnable() { onGround_.Add<&BodyDriver::OnGroundDetected>(this); }
void BodyDriver::OnDisable() { onGround_.Remove<&BodyDriver::OnGroundDetected>(this); }

void BodyDriver::OnGroundDetected() {
    ++groundEvents;
    if (groundDetected_ || state_ != PlayerStateEnum::Ragdoll || dead_) return;
    groundDetected_ = true;
    Invoke("MakeUnragdoll", recoverDelay);
}

void BodyDriver::MakeRagdoll(bool ragdoll) {
    if (!ragdoll) ResetPosition();
    Body().SetLimp(ragdoll);
    ragdoll_ = ragdoll;
    if (ragdoll)
        groundDetected_ = false;
    else
        state_ = PlayerStateEnum::Normal;
}

void BodyDriver::ResetPosition() {
    if (!dead_) Body().ResetPosition();
}

CombatScene::CombatScene() : module_(&world.AddModule<PhysicsModule>(world)) {
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors_.emplace_back(line);
    });
}

CombatScene::~CombatScene() { Log::SetSink(previousSink_); }

bool CombatScene::Load(const std::string& file) {
    std::string error;
    const bool ok = world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/combat/" + file, 1, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

bool CombatScene::LoadJson(const std::string& text) {
    std::string error;
    const bool ok = world.LoadSceneJson(nlohmann::json::parse(text), "test", 1, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

void CombatScene::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
}

GameObject& CombatScene::Get(const std::string& path) {
    GameObject* o = world.Find(path);
    if (!o) {
        ADD_FAILURE() << "no object " << path;
        static GameObject none("none");
        return none;
    }
    return *o;
}

}  // namespace lf::test
