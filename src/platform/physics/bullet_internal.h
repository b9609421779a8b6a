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

// A built collision shape with everything it points into. Immutable once built, so the
// world and its bare copy may share one.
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

// Mass properties and flags of a body of `motion`.
void ApplyMotion(btRigidBody& body, const ShapeSet& shape, MotionType motion, bool movedStatic, float mass,
                 bool trigger);
void ApplyCcd(btRigidBody& body, const ShapeSet& shape, MotionType motion);

// The joint of `desc` between `connected` (A, or the fixed world body) and `body` (B),
// with frames that put it at rest in the bodies' present poses.
std::unique_ptr<btTypedConstraint> BuildConstraint(const JointDesc& desc, btRigidBody& body, btRigidBody* connected);
void ApplyDrive(btGeneric6DofSpring2Constraint& c, const Quat& target, float spring, float damper);

}  // namespace lf::bullet

#include "platform/physics/bullet_bare_world.h"
#include "platform/physics/pose_guard.h"

namespace lf {

struct BodySlot {
    bool alive = false;
    BodyHandle handle = kNoBody;
    BodyDesc desc;  // kept current: the bare copy and rebuilds read it
    std::shared_ptr<bullet::ShapeSet> shape;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool movedStatic = false;  // a static body that has followed its transform at least once
    bool badFeed = false;      // its transform's pose was broken at the last feed (logged once)
    bool faultReported = false;  // caught gone wrong once: later catches reset it without a word
    btTransform lastGood;
    btTransform previous;  // pose after the step before the last
    btTransform current;   // pose after the last step (or as fed)
    btVector3 linearBefore{0, 0, 0};  // velocities as the last step began, for impact speeds
    btVector3 angularBefore{0, 0, 0};

    btVector3 VelocityBefore(const btVector3& worldPoint) const {
        return linearBefore + angularBefore.cross(worldPoint - body->getCenterOfMassPosition());
    }

    std::uint32_t PartId(int index) const {
        if (desc.parts.empty()) return 0;
        if (shape && shape->compound && index >= 0 && static_cast<size_t>(index) < desc.parts.size())
            return desc.parts[static_cast<size_t>(index)].id;
        return desc.parts[0].id;
    }
    bool Moves() const { return desc.motion != MotionType::Static || movedStatic; }
};

struct JointSlot {
    bool alive = false;
    JointDesc desc;
    std::unique_ptr<btTypedConstraint> constraint;
    btGeneric6DofSpring2Constraint* configurable = nullptr;  // null for fixed joints
};

// Which pairs the broadphase keeps: the layer table (through group and mask), then no pair
// of two static bodies, no pair of two solid non-dynamic bodies (nothing would react and
// nothing is reported), no pair of a mover with a body of its own character, and no pair of a
// body with a trigger it carries.
inline bool PairWanted(const BodySlot& a, const BodySlot& b) {
    if (a.desc.motion == MotionType::Static && b.desc.motion == MotionType::Static) return false;
    if (!a.desc.trigger && !b.desc.trigger && a.desc.motion != MotionType::Dynamic &&
        b.desc.motion != MotionType::Dynamic)
        return false;
    if (a.desc.characterGroup != 0 && a.desc.characterGroup == b.desc.characterGroup && (a.desc.mover || b.desc.mover))
        return false;
    return a.desc.owner == 0 || a.desc.owner != b.desc.owner;
}

inline const BodySlot* SlotOf(const btCollisionObject* o) { return static_cast<const BodySlot*>(o->getUserPointer()); }

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodySlot* a = SlotOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodySlot* b = SlotOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return PairWanted(*a, *b);
    }
};


struct BareBulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::shared_ptr<bullet::ShapeSet>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // by the original's handle
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    Impl() { world.getPairCache()->setOverlapFilterCallback(&filter); }
    ~Impl() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b) world.removeRigidBody(b.get());
    }
};

}  // namespace lf
