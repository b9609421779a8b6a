/*
 * Turns a collider's lifecycle callbacks and property changes into calls on its world's physics
 * module, which keeps the simulation side. Enabling registers the collider, disabling unregisters
 * it and destruction releases it; when the world has no module, these calls are skipped.
 */
#include "platform/physics/collider.h"

#include <atomic>

#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_ABSTRACT(Collider)

namespace {
// Starts at 1 and is atomic, so colliders constructed on different threads still get distinct ids.
std::atomic<std::uint32_t> g_nextColliderId{1};
}

Collider::Collider() : creationId_(g_nextColliderId.fetch_add(1)) {}

void Collider::Reflect(Reflector& r) {
    r.Field("isTrigger", isTrigger_);
    r.Field("center", center_);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the present value again returns early, so it doesn't mark the shape for a rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

// The module keeps attached_, so Sync() runs before the read; without a module the result is null,
// as for a static collider.
Rigidbody* Collider::AttachedRigidbody() const {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) {
        m->Sync();
        return attached_;
    }
    return nullptr;
}

void Collider::ShapeChanged() {
    // Set even without a module, so the pending rebuild stays recorded on the collider.
    stale_ = true;
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->NoteReshaped(*this);
}

void Collider::CenterPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    rotation = t.Rotation();
    position = t.TransformPoint(center_);
}

void Collider::Awake() {
    // Off in the scene: its body is built with the level, out of the world, for when it is switched on.
    if (!Enabled())
        if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Park(*this);
}

void Collider::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Release(*this);
}

const std::string& Collision::Tag() const {
    static const std::string none;
    return gameObject ? gameObject->tag : none;
}

}  // namespace lf
