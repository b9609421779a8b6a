/*
 * Takes a test character through a fall and its recovery, and steps the test world. The first
 * ground contact of a fall starts a timer, which ends in MakeRagdoll(false): the body is reset and
 * stiffened, and the state returns to Normal.
 */
#include "combat/combat_scene.h"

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
    r.State("CharacterState", state_);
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
    // Later contacts are only counted until MakeRagdoll(true) clears the flag for the next fall.
    // MakeRagdoll does not set the Ragdoll state itself, so without SetState no recovery starts.
    if (groundDetected_ || state_ != CharacterState::Ragdoll || dead_) return;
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
        state_ = CharacterState::Normal;
}

void BodyDriver::ResetPosition() {
    if (!dead_) Body().ResetPosition();
}

void CombatScene::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
}

}  // namespace lf::test
