#pragma once
// Shared by our Bullet-facing .cpp files only (it includes Bullet): conversions, shape
// building and joint building, so the world and its bare copy build the very same things.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/body_desc.h"
#include "platform/physics/joint_desc.h"

namespace lf::bullet {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// A built collision shape with everything it points into. The world and its bare copy may
// share one; only ResizeShapeSet changes one once built (the copy then sees the new size too).
struct ShapeSet {
    btCollisionShape* root = nullptr;
    bool compound = false;  // child i is part i
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::vector<std::vector<int>> meshIndices;
    std::vector<std::vector<btScalar>> meshVertices;
    float boundingRadius = 0.5f;  // of the whole shape about the body origin
};

// Builds the shape of `parts`; a body that can move collides meshes as convex hulls.
// Parts that are not usable (an empty or broken mesh) become empty children.
std::shared_ptr<ShapeSet> BuildShapeSet(const std::vector<BodyPart>& parts, bool movable);

// Gives the primitives of `set`, built from `was`, the sizes and places of `parts` where the
// change keeps every part's kind (a box stays a box, a capsule keeps its axis) and the
// shape's layout (one part at the body's origin, or a compound of as many): no allocation.
// False, and `set` untouched, when it must be built anew.
bool ResizeShapeSet(ShapeSet& set, const std::vector<BodyPart>& was, const std::vector<BodyPart>& parts);

// Mass properties and flags of a body of `motion`.
void ApplyMotion(btRigidBody& body, const ShapeSet& shape, MotionType motion, bool movedStatic, float mass,
                 bool trigger);
void ApplyCcd(btRigidBody& body, const ShapeSet& shape, MotionType motion);

// The joint of `desc` between `connected` (A, or the fixed world body) and `body` (B),
// with frames that put it at rest in the bodies' present poses.
std::unique_ptr<btTypedConstraint> BuildConstraint(const JointDesc& desc, btRigidBody& body, btRigidBody* connected);
void ApplyDrive(btGeneric6DofSpring2Constraint& c, const Quat& target, float spring, float damper);

}  // namespace lf::bullet
