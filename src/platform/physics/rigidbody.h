#pragma once
// A body moved by physics (dynamic) or by its transform (kinematic). Its solid colliders, on
// its object and on child objects without a body of their own, form one compound.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/body_desc.h"

namespace lf {

class Collider;
class PhysicsModule;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Bits of Rigidbody::Constraints().
enum RigidbodyConstraints : int {
    ConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
    LF_COMPONENT(Rigidbody, Component)
public:
    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    // Scene data: a body slower than both (m/s, rad/s) for two seconds rests until something
    // touches, pushes or moves it. Loose limbs want more room than Bullet's defaults, or the
    // small jolts of a body lying in its joints keep it awake forever.
    float sleepVelocity = 0.8f;
    float sleepAngularVelocity = 1.0f;
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    // Switchable at any time: a body let go keeps the velocity its last moves gave it.
    void SetIsKinematic(bool kinematic);
    int Constraints() const { return constraints_; }
    void SetConstraints(int constraints);
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);

    // The body's pose (after the last step for a dynamic body).
    Vec3 Position() const;
    Quat Rotation() const;
    // Teleports the body and its transform.
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    // A kinematic body travels there during the next step (pushing what it meets); a dynamic
    // one is teleported.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    // For rendering: the pose between the last two steps that matches the frame's time.
    Vec3 InterpolatedPosition() const;
    Quat InterpolatedRotation() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    void WakeUp();
    bool IsSleeping() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body the world builds for it, without its parts.
    BodyDesc Describe() const;

private:
    friend class PhysicsModule;
    PhysicsModule* Module() const;  // brought up to date; null without physics

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = ConstraintsNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    Vec3 velocity_{0};         // state, as of the last step
    Vec3 angularVelocity_{0};

    // Kept by the physics module.
    std::uint32_t ownerId_ = NextOwnerId();
    static std::uint32_t NextOwnerId();
    BodyHandle body_ = kNoBody;
    std::vector<std::uint32_t> partIds_;
    // The registered colliders attached to it as of the last rebuild (its parts and the
    // triggers riding on it), in no particular order: a rebuild gathers a body's parts from
    // these instead of from every collider of the world.
    std::vector<Collider*> attachedColliders_;
    Transform* builtParent_ = nullptr;
    int depth_ = 0;
    int stepIndex_ = -1;  // its entry in the module's per-step list, as of the last rebuild
    int builtLayer_ = -1;
    Vec3 writtenPosition_{0};  // what the last step wrote to the transform
    Quat writtenRotation_{1, 0, 0, 0};
    bool moveQueued_ = false;
    Vec3 movePosition_{0};
    Quat moveRotation_{1, 0, 0, 0};
    bool registered_ = false;
};

}  // namespace lf
