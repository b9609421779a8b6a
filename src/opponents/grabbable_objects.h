#pragma once
// A prop that every whip catches, holds and hurls like a character: a crate, a barrel, a bomb.
// It keeps the character contract with a body that cannot go limp, stand up or be knocked out;
// its whole body is its grab point, a child of its root. Letting a caught prop go arms its blast
// trigger, when it has one (a bomb).
#include "combat/character_controller.h"
#include "platform/core/component.h"

namespace lf {

class Collider;
class GameObject;
class Rigidbody;

class GrabbableObjects : public Component, public ICharacterController {
    LF_COMPONENT(GrabbableObjects, Component)
public:
    // Scene data.
    Ref<Rigidbody> selfGrabObject;  // the body of the prop's grab point
    Ref<GameObject> whipWaist;     // the whip wound around the prop while it is a captive
    Ref<Collider> bombCollider;    // the blast trigger, enabled by the first release; none on a plain prop

    // The contract: a prop is its own hip and its own hold point, and nothing it is asked to
    // do to its body changes anything.
    Event& OnGroundDetectedEvent() override { return onGroundDetectedEvent_; }
    void SetOnGroundDetectedEvent(const Event& e) override { onGroundDetectedEvent_ = e; }
    Transform& GetTransform() override { return transform(); }
    CharacterState State() const override { return state_; }
    void SetState(CharacterState s) override { state_ = s; }
    Transform* HipTransform() override { return &transform(); }
    Transform* EndLine() override { return &transform(); }
    bool IsDead() const override { return isDead_; }
    void SetIsDead(bool d) override { isDead_ = d; }
    bool IsRagdoll() const override { return isRagdoll_; }
    void SetIsRagdoll(bool r) override { isRagdoll_ = r; }
    void MakeRagdoll(bool) override {}
    void ResetPosition() override {}
    void PlayGrabParticle() override;
    void StopGrabParticle() override;
    Rigidbody* SelfGrabObject() override { return selfGrabObject.Get(); }
    void MakeDead() override {}

    void Reflect(Reflector& r) override;

private:
    Event onGroundDetectedEvent_;
    CharacterState state_ = CharacterState::Normal;
    bool isDead_ = false;
    bool isRagdoll_ = false;
};

}  // namespace lf
