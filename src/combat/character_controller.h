#pragma once
// The contract of every body a whip can catch, hold and hurl. Holders drive their captive only
// through it; the roster, the detectors and the grab helpers reach a character through it too.
// Implementers derive from Component and from this interface; GetComponent<ICharacterController>()
// finds them.
#include "combat/character_state.h"
#include "platform/core/event.h"

namespace lf {

class Transform;
class Rigidbody;

class ICharacterController {
public:
    // Names the interface in scene-load messages ("Player" has no ICharacterController).
    static constexpr const char* kTypeName = "ICharacterController";

    virtual ~ICharacterController() = default;

    // Raised by the body's ground sensors when a limp part touches the ground. Recovering
    // characters add their handler when enabled and remove it when disabled; props add nothing.
    virtual Event& OnGroundDetectedEvent() = 0;
    virtual void SetOnGroundDetectedEvent(const Event& value) = 0;

    // The character's root transform (the contract's `Transform`; the member cannot share the
    // type's name). The player's throw hangs the captive's grab point back under it.
    virtual Transform& GetTransform() = 0;

    // Plain storage: writing has no side effect; holders write it to capture and release.
    virtual CharacterState State() const = 0;
    virtual void SetState(CharacterState state) = 0;

    // The hip bone, which travels with the limp body. A prop answers its own transform.
    virtual Transform* HipTransform() = 0;
    // Where this character holds its captive (the whip's end). A prop answers its own transform.
    virtual Transform* EndLine() = 0;

    // Out of the level; set by the death zones. Plain storage.
    virtual bool IsDead() const = 0;
    virtual void SetIsDead(bool dead) = 0;

    // Limp and driven by physics. Plain storage, kept current by MakeRagdoll.
    virtual bool IsRagdoll() const = 0;
    virtual void SetIsRagdoll(bool ragdoll) = 0;

    // true: limp (animation off, parts under physics); false: stand up again.
    virtual void MakeRagdoll(bool ragdoll) = 0;
    // Put the root back under the hip; nothing when dead.
    virtual void ResetPosition() = 0;
    virtual void PlayGrabParticle() = 0;
    virtual void StopGrabParticle() = 0;
    // The rigid body of this character's own grab point.
    virtual Rigidbody* SelfGrabObject() = 0;
    // Knocked out by a blast. Returns normally everywhere, so a blast goes on to push the rest.
    virtual void MakeDead() = 0;

protected:
    ICharacterController() = default;
    ICharacterController(const ICharacterController&) = default;
    ICharacterController& operator=(const ICharacterController&) = default;
};

}  // namespace lf
