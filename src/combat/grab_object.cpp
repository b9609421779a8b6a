/*
 * Finds the owning character once at creation, then moves the grab point toward followingObject
 * each frame for as long as one is set.
 */
#include "combat/grab_object.h"

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(GrabObject)

void GrabObject::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("followSpeed", followSpeed);
    r.Field("followingObject", followingObject);
    r.State("chController", chController);
    r.State("IsGrabbed", isGrabbed_);
}

void GrabObject::Awake() { chController = gameObject().GetComponentInParent<ICharacterController>(); }

void GrabObject::Update() {
    Transform* target = followingObject.Get();
    if (!target) return;
    Transform& self = transform();
    // At followSpeed 5 a 0.02 s frame covers a tenth of the remaining gap, so 4 units shrink to
    // 3.6; a frame of 0.2 s or longer lands on the target without overshooting.
    self.SetPosition(Pull(self.Position(), target->Position(), Time::DeltaTime(), followSpeed));
}

}  // namespace lf
