/*
 * Keeps the character contract's state in plain fields, so a test can set a flag and read it back
 * with no behaviour behind it. The setters only store, and the actions for particles, position and
 * death do nothing.
 */
#pragma once
// A minimal implementer of the character contract for roster tests: plain storage, with the
// hip as the object's first child (or its own transform).
#include "combat/character_controller.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace lf::testing {

class TestCharacter : public Component, public ICharacterController {
    LF_COMPONENT(TestCharacter, Component)
public:
    Event& OnGroundDetectedEvent() override { return ground_; }
    void SetOnGroundDetectedEvent(const Event& e) override { ground_ = e; }
    Transform& GetTransform() override { return transform(); }
    CharacterState State() const override { return state_; }
    void SetState(CharacterState s) override { state_ = s; }
    // Falls back to the object's own transform when it has no child, so the answer is not null;
    // with several children, child order decides which one is the hip.
    Transform* HipTransform() override { return transform().ChildCount() ? transform().GetChild(0) : &transform(); }
    Transform* EndLine() override { return &transform(); }
    bool IsDead() const override { return dead_; }
    void SetIsDead(bool d) override { dead_ = d; }
    bool IsRagdoll() const override { return ragdoll_; }
    void SetIsRagdoll(bool r) override { ragdoll_ = r; }
    // Writes the same flag as SetIsRagdoll, so IsRagdoll answers alike after either call.
    void MakeRagdoll(bool r) override { ragdoll_ = r; }
    void ResetPosition() override {}
    void PlayGrabParticle() override {}
    void StopGrabParticle() override {}
    Rigidbody* SelfGrabObject() override { return nullptr; }
    // Leaves dead_ as it was; only SetIsDead changes what IsDead answers.
    void MakeDead() override {}

private:
    Event ground_;
    CharacterState state_ = CharacterState::Normal;
    bool dead_ = false;
    bool ragdoll_ = false;
};

}  // namespace lf::testing
