#include "combat/grab_object.h"

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_COMPONENT(GrabObject)

void GrabObject::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("followSpeed", followSpeed);
    r.Field("followingObject", followingObject);
    r.State("chController", chController);
    r.State("IsGrabbed", isGrabbed_);
    r.State("catchable", catchable_);
}

void GrabObject::Awake() { chController = gameObject().GetComponentInParent<ICharacterController>(); }

void GrabObject::Update() {
    Transform* target = followingObject.Get();
    if (!target) {
        if (followingObject.Raw()) LetGoOfGoneHolder();
        return;
    }
    Transform& self = transform();
    self.SetPosition(Pull(self.Position(), target->Position(), Time::DeltaTime(), followSpeed));
}

void GrabObject::LetGoOfGoneHolder() {
    // The hold point we were pulled to is gone with its holder, whose throw will never come:
    // let go as a throw does, so the captive falls, lands and gets up like any thrown body.
    followingObject.Reset();
    if (!isGrabbed_) return;
    isGrabbed_ = false;
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
    if (ICharacterController* captive = chController.Get(); captive && captive->State() == CharacterState::IsGrabbed) {
        captive->SetState(CharacterState::Ragdoll);
        captive->StopGrabParticle();
    }
}

}  // namespace lf
