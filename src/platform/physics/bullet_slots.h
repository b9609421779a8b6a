#pragma once
// The insides of BulletWorld, shared by its .cpp files only (it includes Bullet): the body and
// joint slots, the pair filter, and the world's tables.
#include <memory>
#include <vector>

#include "platform/core/slot_table.h"
#include "platform/physics/bullet_internal.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/island_walk_world.h"
#include "platform/physics/pose_guard.h"

namespace lf {

// What every step reads and writes (the motion, the Bullet body, the flags, the poses kept)
// comes first, so a step's passes touch few cache lines of each slot.
struct BodySlot {
    BodyHandle handle = kNoBody;
    BodyDesc desc;  // kept current: the bare copy and rebuilds read it
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool movedStatic = false;  // a static body that has followed its transform at least once
    bool badFeed = false;      // its transform's pose was broken at the last feed (logged once)
    bool faultReported = false;  // caught gone wrong once: later catches reset it without a word
    bool boxStale = false;     // moved since the last step; its broadphase box lags (Impl::staleBoxes)
    btTransform current;   // pose after the last step (or as fed)
    btTransform previous;  // pose after the step before the last
    // A dynamic body's pose as the last step left it, read once for the fault check and kept
    // for the write-back; good while stepPoseOf is the world's step count.
    Pose stepPose;
    std::uint64_t stepPoseOf = 0;
    btVector3 linearBefore{0, 0, 0};  // velocities as the last step began, for impact speeds
    btVector3 angularBefore{0, 0, 0};
    btTransform lastGood;
    std::shared_ptr<bullet::ShapeSet> shape;

    BodySlot() = default;
    BodySlot(const BodySlot&) = delete;
    BodySlot& operator=(const BodySlot&) = delete;
    ~BodySlot() { body.reset(); }  // the body goes before the shape it holds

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
    bool alive = false;  // false once one of its bodies was destroyed; the slot waits for DestroyJoint
    JointDesc desc;
    std::unique_ptr<btTypedConstraint> constraint;
    btGeneric6DofSpring2Constraint* configurable = nullptr;  // null for fixed joints
};

inline const BodySlot* SlotOf(const btCollisionObject* o) { return static_cast<const BodySlot*>(o->getUserPointer()); }

// Which pairs the broadphase keeps: the layer table (through group and mask), then BodiesPair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodySlot* a = SlotOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodySlot* b = SlotOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return BodiesPair(a->desc, b->desc);
    }
};

struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    bullet::IslandWalkWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    SlotTable<std::unique_ptr<BodySlot>, BodyTag> bodies{"Physics", "body"};
    SlotTable<std::unique_ptr<JointSlot>, JointTag> joints{"Physics", "joint"};
    // Bodies in the simulation that move, in slot order, for the per-step passes; kept by
    // AddToWorld and RemoveFromWorld one body at a time.
    std::vector<BodySlot*> moving;
    // Bodies fed a new pose since the last step: the step refreshes their broadphase boxes,
    // a query before it does so itself.
    std::vector<BodySlot*> staleBoxes;
    std::vector<const BodySlot*> candidates;  // scratch of Candidates and CapsulePenetrationAmong
    std::vector<BodyHandle> nearScratch;       // scratch of CapsulePenetration
    // The shape of every body without parts (a grab point whose collider was switched off),
    // shared: it is never resized, so a body losing its last part allocates nothing.
    std::shared_ptr<bullet::ShapeSet> noParts;
    std::shared_ptr<bullet::ShapeSet> ShapeOf(const std::vector<BodyPart>& parts, bool movable) {
        return parts.empty() ? noParts : bullet::BuildShapeSet(parts, movable);
    }

    Impl();
    // The bodies in the simulation whose boxes may meet [qmin, qmax], in slot order.
    const std::vector<const BodySlot*>& Candidates(const btVector3& qmin, const btVector3& qmax);
    void MarkBoxStale(BodySlot& s) {
        if (s.boxStale || !s.inWorld) return;
        s.boxStale = true;
        staleBoxes.push_back(&s);
    }
    // Before a query that walks the broadphase (a ray, a sweep, a box test).
    void RefreshStaleBoxes();
    // After a step, which refreshed every box.
    void ClearStaleBoxes() {
        for (BodySlot* s : staleBoxes) s->boxStale = false;
        staleBoxes.clear();
    }

    // The live body of `h`, or null; a stale handle is reported as used by `call`.
    BodySlot* Body(BodyHandle h, const char* call) {
        auto* p = bodies.Get(h, call);
        return p ? p->get() : nullptr;
    }
    const BodySlot* Body(BodyHandle h, const char* call) const { return const_cast<Impl*>(this)->Body(h, call); }
    // The live joint of `h` (null once it died with a body); a stale handle is reported.
    JointSlot* Joint(JointHandle h, const char* call) {
        auto* p = joints.Get(h, call);
        return p && (*p)->alive ? p->get() : nullptr;
    }

    void AddToWorld(BodySlot& s, const LayerMatrix& layers);
    void RemoveFromWorld(BodySlot& s);
    // Re-adding drops the body's cached pairs, so the filter sees it afresh.
    void Readd(BodySlot& s, const LayerMatrix& layers) {
        if (!s.inWorld) return;
        RemoveFromWorld(s);
        AddToWorld(s, layers);
    }
    // A body whose motion changed while in the simulation joins or leaves `moving`.
    void UpdateMoving(BodySlot& s);
    void ApplyGravityFlag(BodySlot& s);
    void ApplyAll(BodySlot& s);
    void RemoveJointsOf(BodyHandle h);
};

}  // namespace lf
