/*
 * Switches a character between a kinematic body posed by its animator and a dynamic one moved by
 * physics, and brings the root back to wherever the limp hip has ended up. Awake gathers the
 * rigidbodies under the hip and measures the standing pose that the later restores are computed
 * from. To stand a body up, call ResetPosition first, while the hip still marks where the body
 * lies, and then SetLimp(false). A grab point outside the hip is missed by the search under the
 * hip, so it is stored, moved and teleported separately.
 */
#include "combat/ragdoll_body.h"

#include "platform/anim/animator.h"
#include "platform/core/field_traits.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_COMPONENT(RagdollBody)

void RagdollBody::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("hip", hip);
    r.Field("grabPoint", grabPoint);
    r.State("rBodies", rBodies_);
    r.State("mover", mover_);
    r.State("animator", animator_);
    r.State("hipOffset", hipOffset_);
    r.State("originalHipYPos", originalHipYPos_);
    r.State("isLimp", isLimp_);
}

void RagdollBody::Awake() {
    mover_ = GetComponent<CharacterMover>();
    animator_ = GetComponent<Animator>();
    Transform* h = hip.Get();
    if (!h) {
        Log::Error("RagdollBody on \"" + gameObject().name + "\": hip is not set");
        return;
    }
    std::vector<Rigidbody*> bodies;
    h->gameObject().GetComponentsInChildren<Rigidbody>(bodies, true);
    rBodies_.assign(bodies.begin(), bodies.end());
    nearby_.reserve(16);
    // The rest pose is kept in local space, so it stays valid wherever the root is moved later.
    if (GrabPointIsOutsideHip()) {
        grabRestPosition_ = grabPoint->transform().LocalPosition();
        grabRestRotation_ = grabPoint->transform().LocalRotation();
    }
    hipOffset_ = h->Position() - transform().Position();
    originalHipYPos_ = h->Position().y;
}

bool RagdollBody::GrabPointIsOutsideHip() const {
    const Rigidbody* g = grabPoint.Get();
    const Transform* h = hip.Get();
    // A grab point on the hip or below it is already covered by rBodies_; handling it here as well
    // would move it twice.
    return g && h && !g->transform().IsChildOf(h) && &g->transform() != h;
}

void RagdollBody::SetLimp(bool limp) {
    if (CharacterMover* m = mover_.Get()) m->SetEnabled(!limp);
    if (Animator* a = animator_.Get()) {
        a->Rebind();
        // The zero-time update writes the first pose into the bones at once. TeleportBodies below
        // copies the bone transforms into physics, so the pose has to be in place before it runs.
        a->Update(0);
        a->SetEnabled(!limp);
    }
    for (const Ref<Rigidbody>& ref : rBodies_)
        if (Rigidbody* rb = ref.Get()) rb->SetIsKinematic(!limp);
    // The grab point is restored before the teleport, so that physics receives its rest place and
    // not the place it had while limp.
    if (!limp) {
        RestoreGrabPoint();
        TeleportBodies();
    }
    isLimp_ = limp;
}

void RagdollBody::RestoreGrabPoint() {
    Rigidbody* g = GrabPointIsOutsideHip() ? grabPoint.Get() : nullptr;
    // A grab point that a holder has (kinematic) stays with the holder.
    if (!g || g->IsKinematic()) return;
    g->transform().SetLocalPosition(grabRestPosition_);
    g->transform().SetLocalRotation(grabRestRotation_);
    // Speed gathered while limp would otherwise carry the free grab point away from the place it
    // was just given.
    g->SetVelocity(Vec3(0));
    g->SetAngularVelocity(Vec3(0));
}

void RagdollBody::TeleportBodies() {
    auto teleport = [](Rigidbody* rb) {
        if (!rb) return;
        rb->SetPosition(rb->transform().Position());
        rb->SetRotation(rb->transform().Rotation());
    };
    for (const Ref<Rigidbody>& ref : rBodies_) teleport(ref.Get());
    if (GrabPointIsOutsideHip()) teleport(grabPoint.Get());
}

void RagdollBody::ResetPosition() {
    Transform* h = hip.Get();
    if (!h) return;
    const Vec3 hipBefore = h->Position();
    // With a creation height of 1 and an offset of (0, 1, 0), a hip lying at (4, 0.2, 7) goes to
    // (4, 1, 7) and the root to (4, 0, 7).
    const Vec3 hipTarget(hipBefore.x, originalHipYPos_, hipBefore.z);
    Transform* g = GrabPointIsOutsideHip() ? &grabPoint->transform() : nullptr;
    const Vec3 grabBefore = g ? g->Position() : Vec3(0);

    transform().SetPosition(hipTarget - hipOffset_);
    // Moving the root carried the hip and the grab point along; put them where they belong.
    h->SetPosition(hipTarget);
    if (g) g->SetPosition(grabBefore + (hipTarget - hipBefore));
    TeleportBodies();
}

void RagdollBody::MoveTo(const Vec3& position) {
    transform().SetPosition(position);
    TeleportBodies();
}

bool RagdollBody::GroundBelow() const {
    const Transform* h = hip.Get();
    if (!h) return false;
    const int ground = NameToLayer("Ground");
    RaycastHit hit;
    // NameToLayer gives a negative number when the layer does not exist, which cannot be shifted;
    // the default layers are searched then and the tag alone decides.
    const int mask = ground >= 0 ? 1 << ground : Physics::kDefaultRaycastLayers;
    if (Physics::Raycast(h->Position(), -math::Up, kStandDepth, hit, mask) && hit.collider &&
        hit.collider->gameObject().CompareTag("Ground"))
        return true;
    Physics::OverlapSphere(h->Position(), kStandReach, mask, nearby_);
    for (const Collider* c : nearby_)
        if (c->gameObject().CompareTag("Ground")) return true;
    return false;
}

bool RagdollBody::AtRest() const {
    const Transform* h = hip.Get();
    const Rigidbody* rb = h ? h->gameObject().GetComponent<Rigidbody>() : nullptr;
    // A hip without a rigidbody counts as not at rest.
    return rb && glm::length(rb->Velocity()) < kRestSpeed;
}

}  // namespace lf
