#pragma once
// The movers' thin hand on the animation controller: the walk and run bools, the attack and die
// triggers.
#include "platform/core/component.h"

namespace lf {

class Animator;

class AgentAnimator : public Component {
    LF_COMPONENT(AgentAnimator, Component)
public:
    void Walk(bool isWalking);
    void Run(bool isRunning);
    void Attack();
    void Die();

    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    Ref<Animator> anim_;
};

}  // namespace lf
