#include "combat/grab_object.h"

#include "combat/player_controller.h"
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
    if (target != pulledTo_.Get()) {
        // A new holder: only the player's pull is ever made stronger (in the shop).
        pulledTo_ = target;
        puller_ = target->gameObject().GetComponentInParent<PlayerController>();
    }
    const PlayerController* player = puller_.Get();
    const float rate = followSpeed * (player ? player->pullStrength : 1.0f);
    Transform& self = transform();
    self.SetPosition(Pull(self.Position(), target->Position(), Time::DeltaTime(), rate));
}

}  // namespace lf
