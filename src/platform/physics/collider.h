#pragma once
// Base of every collider. A collider with a Rigidbody on its object or a parent belongs to that
// body (the body's solid colliders form one compound); one without is static and follows its
// transform when that moves. Triggers report overlaps instead of colliding. A collider switched
// off keeps its own body out of the world, and the same body comes back when it is switched on:
// a prop let go or a character standing up builds nothing.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/body_desc.h"

namespace lf {

class Rigidbody;
class PhysicsModule;

class Collider : public Component {
    LF_COMPONENT(Collider, Component)
public:
    Collider();

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);
    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // Unique and increasing in creation order; callbacks are ordered by it.
    std::uint32_t CreationId() const { return creationId_; }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

    // Appends this collider's surface as world-space triangles; the normal of v0, v1, v2 taken
    // as cross(v1 - v0, v2 - v0) points out of the solid (see world_triangles.h).
    virtual void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const = 0;
    // The shape in the collider's own frame (centre included by the caller), scaled by `scale`.
    virtual ShapeDesc Shape(const Vec3& scale) const = 0;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // A size changed: the shape is rebuilt before the next step or query.
    void ShapeChanged();
    // The collider's frame in world space: its transform, moved by `center`, without scale.
    void CenterPose(Vec3& position, Quat& rotation) const;

private:
    friend class PhysicsModule;
    bool isTrigger_ = false;
    Vec3 center_{0};
    std::uint32_t creationId_;

    // Kept by the physics module.
    Rigidbody* attached_ = nullptr;
    BodyHandle body_ = kNoBody;      // its own body, when static, a trigger or a mover
    Transform* builtParent_ = nullptr;
    Vec3 fedPosition_{0};
    Quat fedRotation_{1, 0, 0, 0};
    int builtLayer_ = -1;
    std::uint32_t builtGroup_ = 0;
    std::uint32_t builtOwner_ = 0;  // of its own body as built: what a rebuild in place keeps
    bool builtKinematic_ = false;
    bool builtTrigger_ = false;
    bool registered_ = false;
    bool parked_ = false;  // switched off: its body (if it has one of its own) waits out of the world
    bool mover_ = false;  // a CharacterMover: its body is its capsule
    bool stale_ = true;  // its own body or its part of a body must be rebuilt
    std::uint64_t registrationOrder_ = 0;  // increasing with each registration: the module's list is in this order
    int stepEntry_ = -1;                   // its entry in the module's per-step list, or -1
};

}  // namespace lf
