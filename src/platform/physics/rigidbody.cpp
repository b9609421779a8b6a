/*
 * Holds a body's settings in its own fields and passes changes on to the Bullet body once there is
 * one. Describe packs the fields into the description of a body. Setters of plain settings store
 * the value and then update an existing body without forcing a build, while calls that read or
 * push the live state go through Module(), which syncs first so that a pending body gets built.
 * Without a physics module the component still works as plain data: reads fall back to the fields
 * or the transform, and forces do nothing.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_traits.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"
#include "platform/physics/explosion_force.h"
#include "platform/physics/physics_module.h"

LF_ENUM_NAMES(lf::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
LF_ENUM_NAMES(lf::RigidbodyInterpolation, "None", "Interpolate", "Extrapolate")

namespace lf {

LF_REGISTER_COMPONENT(Rigidbody)

std::uint32_t Rigidbody::NextOwnerId() {
    // One counter serves all worlds and starts at 1, so two bodies in different worlds do not
    // share an id.
    static std::uint32_t next = 1;
    return next++;
}

namespace {
// Drag is a per-second slowing rate, v' = -drag v; Bullet's damping is the fraction of
// velocity lost per second. Match them over one 50 Hz step.
float DampingOf(float drag) {
    // Written as a negation so that NaN also ends up as no damping.
    if (!(drag > 0) || !std::isfinite(drag)) return 0.0f;
    const float dt = 0.02f;
    // One step should divide velocity by 1 + drag * dt, and 1 / dt steps make a second. With drag
    // 1 that is 1 / 1.02 to the 50th, about 0.37 of the velocity left, so the damping is about
    // 0.63.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}
// Turns freeze flags into a factor per axis, 0 for frozen and 1 for free. The y and z flags must
// be the two bits directly above xBit: with xBit 2, constraints of 4 give (1, 0, 1).
Vec3 Axes(int constraints, int xBit) {
    return Vec3((constraints & xBit) ? 0.f : 1.f, (constraints & (xBit << 1)) ? 0.f : 1.f,
                (constraints & (xBit << 2)) ? 0.f : 1.f);
}
}  // namespace

void Rigidbody::Reflect(Reflector& r) {
    r.Field("mass", mass_, FieldRange::Above(0));
    r.Field("drag", drag_, FieldRange::AtLeast(0));
    r.Field("angularDrag", angularDrag_, FieldRange::AtLeast(0));
    r.Field("sleepVelocity", sleepVelocity, FieldRange::AtLeast(0));
    r.Field("sleepAngularVelocity", sleepAngularVelocity, FieldRange::AtLeast(0));
    r.Field("useGravity", useGravity_);
    r.Field("isKinematic", isKinematic_);
    r.Field("constraints", constraints_);
    r.Field("interpolation", interpolation_);
    r.State("velocity", velocity_);
    r.State("angularVelocity", angularVelocity_);
}

BodyDesc Rigidbody::Describe() const {
    BodyDesc d;
    d.name = ObjectPath(gameObject());
    d.motion = isKinematic_ ? MotionType::Kinematic : MotionType::Dynamic;
    // A mass that is zero, negative or NaN becomes 1 here, since fields can be filled without
    // passing through SetMass.
    d.mass = mass_ > 0 ? mass_ : 1.0f;
    d.layer = gameObject().layer;
    d.linearDamping = DampingOf(drag_);
    d.angularDamping = DampingOf(angularDrag_);
    d.sleepVelocity = sleepVelocity;
    d.sleepAngularVelocity = sleepAngularVelocity;
    d.useGravity = useGravity_;
    d.owner = ownerId_;
    d.linearFactor = Axes(constraints_, FreezePositionX);
    d.angularFactor = Axes(constraints_, FreezeRotationX);
    return d;
}

namespace {
// For setters: a body not built yet takes the value when it is built.
PhysicsModule* Built(const Rigidbody& rb, BodyHandle body) {
    // Unlike Module(), this does not sync, so setting several values on a new component does not
    // build its body early.
    return body != kNoBody ? PhysicsModule::Of(rb.gameObject().GetWorld()) : nullptr;
}
}  // namespace

// Sync may build the body during this call, so callers must test body_ after it, not before. The
// result is null in a world without physics.
PhysicsModule* Rigidbody::Module() const {
    PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld());
    if (m) m->Sync();
    return m;
}

void Rigidbody::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld())) m->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // A mass that is not positive and finite is ignored, and the old one stays.
    if (!(mass > 0) || !std::isfinite(mass)) return;
    mass_ = mass;
    if (PhysicsModule* m = Built(*this, body_)) m->BackendInternal().SetMass(body_, mass);
}

void Rigidbody::SetDrag(float drag) {
    // With the arguments in this order a NaN drag also becomes 0, because max keeps its first
    // argument when the comparison fails.
    drag_ = std::max(0.0f, drag);
    if (PhysicsModule* m = Built(*this, body_))
        m->BackendInternal().SetDamping(body_, DampingOf(drag_), DampingOf(angularDrag_));
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (PhysicsModule* m = Built(*this, body_))
        m->BackendInternal().SetDamping(body_, DampingOf(drag_), DampingOf(angularDrag_));
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (PhysicsModule* m = Built(*this, body_)) m->BackendInternal().SetUseGravity(body_, use);
}

// The field changes even when no body exists, and Describe then picks the motion type at build
// time. For a built body the order matters: its pose is brought up to the transform before the
// switch to dynamic, because from then on the simulation owns the pose.
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    PhysicsModule* m = Built(*this, body_);
    if (!m) return;
    BulletWorld& w = m->BackendInternal();
    if (!kinematic) {
        // Let go from wherever the transform put it.
        const Vec3 p = transform().Position();
        const Quat q = transform().Rotation();
        w.MovePose(body_, p, q);
        writtenPosition_ = p;
        writtenRotation_ = q;
    }
    w.SetMotion(body_, kinematic ? MotionType::Kinematic : MotionType::Dynamic, mass_);
    // Sets the pose once more now that the body is dynamic, using the values just recorded, so
    // body and transform start from the same place.
    if (!kinematic) w.SetPose(body_, writtenPosition_, writtenRotation_);
}

void Rigidbody::SetConstraints(int constraints) {
    constraints_ = constraints;
    if (PhysicsModule* m = Built(*this, body_))
        m->BackendInternal().SetFactors(body_, Axes(constraints_, FreezePositionX), Axes(constraints_, FreezeRotationX));
}

Vec3 Rigidbody::Velocity() const {
    PhysicsModule* m = Module();
    // Reads the live value from the backend; the field answers only while there is no body.
    return m && body_ != kNoBody ? m->BackendInternal().LinearVelocity(body_) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (PhysicsModule* m = Module(); m && body_ != kNoBody) m->BackendInternal().SetLinearVelocity(body_, v);
}

Vec3 Rigidbody::AngularVelocity() const {
    PhysicsModule* m = Module();
    return m && body_ != kNoBody ? m->BackendInternal().AngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (PhysicsModule* m = Module(); m && body_ != kNoBody) m->BackendInternal().SetAngularVelocity(body_, w);
}

Vec3 Rigidbody::Position() const {
    PhysicsModule* m = Module();
    // A kinematic body follows its transform and is fed from it only before a step, so the
    // transform is the up-to-date source. A dynamic body is simulated, so its backend pose counts.
    if (!m || body_ == kNoBody || isKinematic_) return transform().Position();
    return m->BackendInternal().GetPose(body_).position;
}

Quat Rigidbody::Rotation() const {
    PhysicsModule* m = Module();
    if (!m || body_ == kNoBody || isKinematic_) return transform().Rotation();
    return m->BackendInternal().GetPose(body_).rotation;
}

// Teleports at once, kinematic or not, by writing the transform, the body and the recorded written
// pose together, so that the three agree. A position that is not finite is dropped before it
// touches any of them.
void Rigidbody::SetPosition(const Vec3& p) {
    if (!math::IsFinite(p)) return;
    transform().SetPosition(p);
    if (PhysicsModule* m = Module(); m && body_ != kNoBody) {
        const Quat q = transform().Rotation();
        m->BackendInternal().SetPose(body_, p, q);
        writtenPosition_ = p;
        writtenRotation_ = q;
    }
}

void Rigidbody::SetRotation(const Quat& q) {
    if (!math::IsFinite(q)) return;
    transform().SetRotation(q);
    if (PhysicsModule* m = Module(); m && body_ != kNoBody) {
        const Vec3 p = transform().Position();
        m->BackendInternal().SetPose(body_, p, q);
        writtenPosition_ = p;
        writtenRotation_ = q;
    }
}

// A dynamic body is simply teleported. A kinematic one has its target queued, and a second call
// while the move is still queued replaces the first target.
void Rigidbody::MovePosition(const Vec3& p) {
    if (!isKinematic_) {
        SetPosition(p);
        return;
    }
    // The first call of a queued move fills in the other half from the transform, so moving alone
    // does not turn the body. If MoveRotation was called before, its target is kept and both
    // apply.
    if (!moveQueued_) moveRotation_ = transform().Rotation();
    moveQueued_ = true;
    movePosition_ = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!isKinematic_) {
        SetRotation(q);
        return;
    }
    if (!moveQueued_) movePosition_ = transform().Position();
    moveQueued_ = true;
    moveRotation_ = glm::normalize(q);
}

Vec3 Rigidbody::InterpolatedPosition() const {
    PhysicsModule* m = Module();
    // Any mode other than None takes this path, so Extrapolate also gets a pose between the last
    // two steps.
    if (!m || body_ == kNoBody || interpolation_ == RigidbodyInterpolation::None) return Position();
    return m->BackendInternal().GetInterpolatedPose(body_, m->InterpolationAlpha()).position;
}

Quat Rigidbody::InterpolatedRotation() const {
    PhysicsModule* m = Module();
    if (!m || body_ == kNoBody || interpolation_ == RigidbodyInterpolation::None) return Rotation();
    return m->BackendInternal().GetInterpolatedPose(body_, m->InterpolationAlpha()).rotation;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    PhysicsModule* m = Module();
    if (!m || body_ == kNoBody || isKinematic_) return;
    BulletWorld& w = m->BackendInternal();
    switch (mode) {
        case ForceMode::Force: w.ApplyForce(body_, force); break;
        // Multiplying by mass cancels the division by mass in the backend: an acceleration of 3 on
        // a mass of 2 is applied as a force of 6. VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: w.ApplyForce(body_, force * mass_); break;
        case ForceMode::Impulse: w.ApplyImpulse(body_, force); break;
        case ForceMode::VelocityChange: w.ApplyImpulse(body_, force * mass_); break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    PhysicsModule* m = Module();
    if (!m || body_ == kNoBody || isKinematic_) return;
    BulletWorld& w = m->BackendInternal();
    switch (mode) {
        case ForceMode::Force: w.ApplyTorque(body_, torque); break;
        // Inertia plays the part that mass has in AddForce, but it differs by axis, so the backend
        // has to do the multiplication.
        case ForceMode::Acceleration: w.ApplyTorque(body_, w.InertiaTimes(body_, torque)); break;
        case ForceMode::Impulse: w.ApplyTorqueImpulse(body_, torque); break;
        case ForceMode::VelocityChange: w.ApplyTorqueImpulse(body_, w.InertiaTimes(body_, torque)); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !math::IsFinite(centre)) return;
    const Vec3 push = ExplosionPush(Position(), force, centre, radius, upwardsModifier);
    // A zero push is not sent on, and a NaN one fails this comparison too. The push is worked out
    // from the body's position alone, not from its colliders.
    if (glm::dot(push, push) > 0) AddForce(push, mode);
}

void Rigidbody::WakeUp() {
    if (PhysicsModule* m = Module(); m && body_ != kNoBody) m->BackendInternal().WakeUp(body_);
}

bool Rigidbody::IsSleeping() const {
    PhysicsModule* m = Module();
    // Without a module or a body the answer is false, so a body that does not exist counts as
    // awake.
    return m && body_ != kNoBody && m->BackendInternal().IsSleeping(body_);
}

}  // namespace lf
