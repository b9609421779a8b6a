#include "opponents/explosion.h"

#include "combat/character_controller.h"
#include "combat/grab_object.h"
#include "opponents/bomb.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(Explosion)

void Explosion::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("power", power);
    r.Field("radius", radius, FieldRange::AtLeast(0));
    r.Field("upForce", upForce);
    r.Field("selfGrabObject", selfGrabObject);
    r.Field("layerMask", layerMask);
    r.Field("parentBomb", parentBomb);
}

void Explosion::Awake() {
    found_.reserve(kExpectedColliders);
}

void Explosion::OnTriggerEnter(Collider& other) {
    if (&other == selfGrabObject.Get()) return;
    // A spent bomb whose trigger a holder's release enabled again stays spent. (Further touches
    // in the step that set it off never arrive: its trigger is disabled by then.)
    Bomb* bomb = parentBomb.Get();
    if (bomb && bomb->IsSpent()) return;
    Explode();
    if (bomb) bomb->Explode();
    ShakeMainCamera();
}

void Explosion::Explode() {
    const Vec3 centre = transform().Position();
    Physics::OverlapSphere(centre, radius, layerMask.value, found_);
    const Collider* self = selfGrabObject.Get();
    // Every body is knocked out before anything is pushed: a standing character's limbs are
    // kinematic until it goes limp, and a limb found before its grab point would take no push.
    for (Collider* c : found_) {
        Log::Detail(c->gameObject().name);
        if (c != self && c->CompareTag("GrabbableObject") && Catchable(*c)) KnockOut(*c);
    }
    // A body with several colliders in the sphere takes one impulse for each.
    for (Collider* c : found_) {
        if (c == self || !c->Alive() || !Catchable(*c)) continue;
        Rigidbody* rb = c->AttachedRigidbody();
        if (!rb) continue;
        rb->AddExplosionForce(power, centre, radius, upForce, ForceMode::Impulse);
    }
}

bool Explosion::Catchable(const Collider& c) {
    // A body on its way back to the arena (its grab point out of play) is beyond the blast.
    const GrabObject* point = c.GetComponent<GrabObject>();
    return !point || point->IsCatchable();
}

void Explosion::KnockOut(Collider& grabPoint) {
    GrabObject* point = grabPoint.GetComponent<GrabObject>();
    ICharacterController* body = point ? point->chController.Get() : nullptr;
    if (!body) {
        Log::Error("Explosion: the grab point \"" + grabPoint.gameObject().name +
                   "\" has no GrabObject under a character; it is only pushed");
        return;
    }
    body->MakeRagdoll(true);
    body->PlayGrabParticle();
    point->SetIsGrabbed(true);
    body->SetState(CharacterState::Throw);
    body->MakeDead();
}

void Explosion::ShakeMainCamera() {
    Camera* camera = Camera::Main();
    if (!camera) return;
    Transform& t = camera->transform();
    // A shake still running ends at once where it began, so shakes never leave the camera off
    // its rig.
    Tween::Kill(t, true);
    Tween::ShakePosition(t, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
}

}  // namespace lf
