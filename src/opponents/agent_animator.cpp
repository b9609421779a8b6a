/*
 * Finds the Animator in Awake and passes calls on to it as parameter changes; without an Animator
 * they do nothing.
 */
#include "opponents/agent_animator.h"

#include "platform/anim/animator.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(AgentAnimator)

void AgentAnimator::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("anim", anim_);
}

void AgentAnimator::Awake() { anim_ = GetComponent<Animator>(); }

// Walk and Run are separate parameters, so setting one leaves the other as it was; a change of
// gait has to set both.
void AgentAnimator::Walk(bool isWalking) {
    if (Animator* a = anim_.Get()) a->SetBool("Walk", isWalking);
}

void AgentAnimator::Run(bool isRunning) {
    if (Animator* a = anim_.Get()) a->SetBool("Run", isRunning);
}

void AgentAnimator::Attack() {
    if (Animator* a = anim_.Get()) a->SetTrigger("Attack");
}

void AgentAnimator::Die() {
    if (Animator* a = anim_.Get()) a->SetTrigger("Die");
}

}  // namespace lf
