// The world's queries: overlaps and penetration through the broadphase, rays and sweeps
// through Bullet's own tests.
#include "platform/physics/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_slots.h"

namespace lf {

using namespace bullet;

namespace {

// Narrow-phase test of one query object against one body.
struct PairHit : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    int index = -1;  // child of the body met
    const btCollisionObject* target = nullptr;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    bool collectPush = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        hit = true;
        const bool targetIsA = w0->getCollisionObject() == target;
        index = targetIsA ? i0 : i1;
        if (collectPush && -cp.getDistance() > deepest) {
            deepest = -cp.getDistance();
            // Normal on B points toward A: move the query object out of the target.
            push = (targetIsA ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB) * deepest;
        }
        return 0;
    }
};

bool AabbOverlap(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
    return amin.x() <= bmax.x() && amax.x() >= bmin.x() && amin.y() <= bmax.y() && amax.y() >= bmin.y() &&
           amin.z() <= bmax.z() && amax.z() >= bmin.z();
}

// The bodies whose broadphase box meets a query's box.
struct BoxCandidates : btBroadphaseAabbCallback {
    std::vector<const BodySlot*>& out;
    explicit BoxCandidates(std::vector<const BodySlot*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))) out.push_back(s);
        return true;
    }
};

}  // namespace

// The bodies in the simulation whose boxes may meet [qmin, qmax], in slot order (so sums over
// them come out the same whatever the tree's shape). Bodies moved since the last step get
// their broadphase boxes first.
void BulletWorld::Impl::RefreshStaleBoxes() {
    for (BodySlot* s : staleBoxes) {
        s->boxStale = false;
        if (s->inWorld) world.updateSingleAabb(s->body.get());
    }
    staleBoxes.clear();
}

const std::vector<const BodySlot*>& BulletWorld::Impl::Candidates(const btVector3& qmin, const btVector3& qmax) {
    RefreshStaleBoxes();
    candidates.clear();
    BoxCandidates cb(candidates);
    broadphase.aabbTest(qmin, qmax, cb);
    std::sort(candidates.begin(), candidates.end(),
              [](const BodySlot* a, const BodySlot* b) { return a->handle.index < b->handle.index; });
    return candidates;
}

void BulletWorld::OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                                std::vector<std::uint32_t>& ids) const {
    ids.clear();
    if (!math::IsFinite(centre) || !(radius > 0) || !std::isfinite(radius)) return;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    const btVector3 r(radius, radius, radius);
    const btVector3 qmin = ToBt(centre) - r, qmax = ToBt(centre) + r;
    for (const BodySlot* sp : impl_->Candidates(qmin, qmax)) {
        const BodySlot& s = *sp;
        if (!(filter.layerMask >> s.desc.layer & 1u) || (s.desc.trigger && !filter.hitTriggers)) continue;
        if (filter.ignoreGroup != 0 && s.desc.characterGroup == filter.ignoreGroup) continue;
        btVector3 bmin, bmax;
        s.body->getAabb(bmin, bmax);
        if (!AabbOverlap(qmin, qmax, bmin, bmax)) continue;
        if (s.shape->compound) {
            // Each collider of a compound answers for itself.
            const auto* compound = static_cast<const btCompoundShape*>(s.shape->root);
            for (int c = 0; c < compound->getNumChildShapes(); ++c) {
                btCollisionObject part;
                part.setCollisionShape(const_cast<btCollisionShape*>(compound->getChildShape(c)));
                part.setWorldTransform(s.body->getWorldTransform() * compound->getChildTransform(c));
                PairHit cb;
                cb.target = &part;
                impl_->world.contactPairTest(&probe, &part, cb);
                if (cb.hit) ids.push_back(s.desc.parts[static_cast<size_t>(c)].id);
            }
        } else {
            PairHit cb;
            cb.target = s.body.get();
            impl_->world.contactPairTest(&probe, s.body.get(), cb);
            if (cb.hit) ids.push_back(s.PartId(0));
        }
    }
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!s) return false;
        if (!(filter.layerMask >> s->desc.layer & 1u)) return false;
        if (filter.ignoreGroup != 0 && s->desc.characterGroup == filter.ignoreGroup) return false;
        return filter.hitTriggers || !s->desc.trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    std::uint32_t ignoreGroup;
    std::uint32_t mask;
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to, std::uint32_t group, std::uint32_t layerMask)
        : ClosestConvexResultCallback(from, to), ignoreGroup(group), mask(layerMask), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!s || s->desc.trigger) return false;
        if (!(mask >> s->desc.layer & 1u)) return false;
        return ignoreGroup == 0 || s->desc.characterGroup != ignoreGroup;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > -1e-3f) return 1;  // a surface the move leaves or slides along
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool BulletWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                          RayHitData& hit) const {
    if (!math::IsFinite(origin) || !math::IsFinite(direction) || glm::length(direction) < 1e-6f ||
        !(maxDistance > 0))
        return false;
    const float dist = std::min(maxDistance, 1.0e6f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + glm::normalize(direction) * dist);
    RayCallback cb(from, to, filter);
    impl_->RefreshStaleBoxes();
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const BodySlot* s = SlotOf(cb.m_collisionObject);
    hit.body = s->handle;
    hit.id = s->PartId(cb.childIndex);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

bool BulletWorld::SweepCapsule(float radius, float height, const Vec3& from, const Vec3& to, int layer,
                               std::uint32_t ignoreGroup, SweepHit& hit) const {
    if (!math::IsFinite(from) || !math::IsFinite(to) || glm::length(to - from) < 1e-6f) return false;
    const float r = std::max(radius, 1e-3f);
    btCapsuleShape capsule(r, std::max(0.0f, height - 2 * r));
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), ignoreGroup, layers_.CollisionMask(layer));
    impl_->RefreshStaleBoxes();
    impl_->world.convexSweepTest(&capsule, a, b, cb, 0.0f);
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.point = FromBt(cb.m_hitPointWorld);
    return true;
}

Vec3 BulletWorld::CapsulePenetration(float radius, float height, const Vec3& centre, int layer,
                                     std::uint32_t ignoreGroup) const {
    if (!math::IsFinite(centre)) return Vec3(0);
    const float r = std::max(radius, 1e-3f);
    btCapsuleShape capsule(r, std::max(0.0f, height - 2 * r));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    btVector3 qmin, qmax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), qmin, qmax);
    const std::uint32_t mask = layers_.CollisionMask(layer);
    btVector3 total(0, 0, 0);
    for (const BodySlot* sp : impl_->Candidates(qmin, qmax)) {
        const BodySlot& s = *sp;
        if (s.desc.trigger || !(mask >> s.desc.layer & 1u)) continue;
        if (ignoreGroup != 0 && s.desc.characterGroup == ignoreGroup) continue;
        btVector3 bmin, bmax;
        s.body->getAabb(bmin, bmax);
        if (!AabbOverlap(qmin, qmax, bmin, bmax)) continue;
        PairHit cb;
        cb.target = s.body.get();
        cb.collectPush = true;
        impl_->world.contactPairTest(&probe, s.body.get(), cb);
        total += cb.push;
    }
    return FromBt(total);
}

}  // namespace lf
