/*
 * Switches the wound whip's object on when the prop is caught and off when it is let go, the
 * letting go also enabling the blast trigger where one is set.
 */
#include "opponents/grabbable_objects.h"

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_COMPONENT(GrabbableObjects)

void GrabbableObjects::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("selfGrabObject", selfGrabObject);
    r.Field("whipWaist", whipWaist);
    r.Field("bombCollider", bombCollider);
    r.State("CharacterState", state_);
    r.State("IsDead", isDead_);
    r.State("IsRagdoll", isRagdoll_);
}

void GrabbableObjects::PlayGrabParticle() {
    if (GameObject* waist = whipWaist.Get()) waist->SetActive(true);
}

// The trigger is enabled even when no whip object is set, and nothing here disables it again.
void GrabbableObjects::StopGrabParticle() {
    if (GameObject* waist = whipWaist.Get()) waist->SetActive(false);
    // A crate or a barrel has no blast trigger: letting it go arms nothing.
    if (Collider* trigger = bombCollider.Get()) trigger->SetEnabled(true);
}

}  // namespace lf
