// TEMPORARY (not for commit): bodies until whip/anim/render land.
#include "opponents/apponent_controller.h"
#include "opponents/agent_animator.h"
namespace lf {
void ApponentController::SetGrab(bool) {}
void ApponentController::AnimatorFollows(bool) {}
void ApponentController::FollowThrownPlayer() {}
LF_REGISTER_COMPONENT(AgentAnimator)
void AgentAnimator::Walk(bool) {}
void AgentAnimator::Run(bool) {}
void AgentAnimator::Attack() {}
void AgentAnimator::Die() {}
// Passes the reflector on to the base and adds no field of its own; without this call the fields
// the base reflects would not reach it either.
void AgentAnimator::Reflect(Reflector& r) { Super::Reflect(r); }
void AgentAnimator::Awake() {}
}
