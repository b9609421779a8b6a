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

// The capsule of the mover's queries (its radius kept above zero).
btCapsuleShape QueryCapsule(float radius, float height) {
    const float r = std::max(radius, 1e-3f);
    return btCapsuleShape(r, std::max(0.0f, height - 2 * r));
}

bool ReadSweep(const SweepCallback& cb, SweepHit& hit) {
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.point = FromBt(cb.m_hitPointWorld);
    return true;
}

// The solid bodies a mover's layer meets, but none of its own character, in the order the
// broadphase walks them.
struct SolidNear : btBroadphaseAabbCallback {
    std::vector<BodyHandle>& out;
    std::uint32_t mask;
    std::uint32_t ignoreGroup;
    SolidNear(std::vector<BodyHandle>& o, std::uint32_t layerMask, std::uint32_t group)
        : out(o), mask(layerMask), ignoreGroup(group) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!s || s->desc.trigger || !(mask >> s->desc.layer & 1u)) return true;
        if (ignoreGroup == 0 || s->desc.characterGroup != ignoreGroup) out.push_back(s->handle);
        return true;
    }
};

// The box the broadphase keeps for a body in the simulation (its shape's box, grown).
const btDbvtVolume& BroadphaseBox(const btCollisionObject& body) {
    return static_cast<const btDbvtProxy*>(body.getBroadphaseHandle())->leaf->volume;
}

// The path of a sweep's centre, tested against a broadphase box grown by the swept shape's box
// as the broadphase does it, a hair wider: a body the broadphase would hand the sweep is never
// left out, and one only a hair away has nothing the sweep could meet.
struct SweptRay {
    static constexpr btScalar kHair = 1e-4f;
    btVector3 origin;
    btVector3 inverse;
    unsigned signs[3];
    btScalar length;
    SweptRay(const btVector3& from, const btVector3& to) : origin(from) {
        const btVector3 along = to - from;
        const btVector3 dir = along.normalized();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = inverse[i] < 0;
        }
        length = dir.dot(along);
    }
    bool Meets(const btDbvtVolume& box, const btVector3& castMin, const btVector3& castMax) const {
        const btVector3 hair(kHair, kHair, kHair);
        const btVector3 bounds[2] = {box.Mins() - castMax - hair, box.Maxs() - castMin + hair};
        btScalar tmin = 1;
        return btRayAabb2(origin, inverse, signs, bounds, tmin, -kHair, length + kHair);
    }
};

// A capsule swept straight down onto the flat top of an unturned box, its lowest point above
// that top and over it, clear of the rounded rim: the first contact is that lowest point on
// the top, so it is found in closed form instead of by Bullet's iterative cast (the cast is most
// of what a step of walking costs). False, leaving the body to Bullet, in any other case.
bool SweepDownOntoBoxTop(const btCapsuleShape& capsule, const btVector3& from, btScalar drop,
                         const btCollisionObject& body, SweepCallback& cb) {
    const btCollisionShape* shape = body.getCollisionShape();
    btTransform place = body.getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() != 1) return false;
        place = place * compound->getChildTransform(0);
        shape = compound->getChildShape(0);
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btMatrix3x3& basis = place.getBasis();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (basis[i][j] != (i == j ? 1 : 0)) return false;
    const auto* box = static_cast<const btBoxShape*>(shape);
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar rim = box->getMargin();
    const btVector3& centre = place.getOrigin();
    if (!(std::fabs(from.x() - centre.x()) < half.x() - rim && std::fabs(from.z() - centre.z()) < half.z() - rim))
        return false;
    const btScalar top = centre.y() + half.y();
    const btScalar gap = from.y() - capsule.getHalfHeight() - capsule.getRadius() - top;
    if (!(gap > 0)) return false;  // touching or in it: Bullet's cast tells how
    if (gap > drop) return true;   // out of reach
    const btScalar fraction = gap / drop;
    if (!(fraction < cb.m_closestHitFraction)) return true;
    btCollisionWorld::LocalConvexResult hit(&body, nullptr, btVector3(0, 1, 0), btVector3(from.x(), top, from.z()),
                                            fraction);
    cb.addSingleResult(hit, true);
    return true;
}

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
    const btCapsuleShape capsule = QueryCapsule(radius, height);
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), ignoreGroup, layers_.CollisionMask(layer));
    impl_->RefreshStaleBoxes();
    impl_->world.convexSweepTest(&capsule, a, b, cb, 0.0f);
    return ReadSweep(cb, hit);
}

void BulletWorld::GatherNearCapsule(float radius, float height, const Vec3& centre, float reach, int layer,
                                    std::uint32_t ignoreGroup, std::vector<BodyHandle>& near) const {
    near.clear();
    if (!math::IsFinite(centre) || !std::isfinite(reach)) return;
    const btCapsuleShape capsule = QueryCapsule(radius, height);
    btVector3 qmin, qmax;
    capsule.getAabb(btTransform(btQuaternion::getIdentity(), ToBt(centre)), qmin, qmax);
    const btVector3 grow(std::max(reach, 0.0f), std::max(reach, 0.0f), std::max(reach, 0.0f));
    impl_->RefreshStaleBoxes();
    SolidNear cb(near, layers_.CollisionMask(layer), ignoreGroup);
    impl_->broadphase.aabbTest(qmin - grow, qmax + grow, cb);
}

bool BulletWorld::SweepCapsuleAmong(std::span<const BodyHandle> near, float radius, float height, const Vec3& from,
                                    const Vec3& to, SweepHit& hit) const {
    if (!math::IsFinite(from) || !math::IsFinite(to) || glm::length(to - from) < 1e-6f) return false;
    const btCapsuleShape capsule = QueryCapsule(radius, height);
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), 0, ~0u);  // the gather filtered already
    btVector3 castMin, castMax;
    capsule.getAabb(btTransform::getIdentity(), castMin, castMax);
    const SweptRay ray(a.getOrigin(), b.getOrigin());
    const bool straightDown = from.x == to.x && from.z == to.z && to.y < from.y;
    // In the gather's order, the broadphase's own: the first of two bodies met at the very
    // same fraction is the one reported, as by the whole-world sweep.
    for (const BodyHandle h : near) {
        if (cb.m_closestHitFraction == 0) break;
        const auto* slot = impl_->bodies.Find(h);
        if (!slot || !(*slot)->inWorld) continue;
        const btCollisionObject* body = (*slot)->body.get();
        if (!ray.Meets(BroadphaseBox(*body), castMin, castMax)) continue;
        if (straightDown && SweepDownOntoBoxTop(capsule, a.getOrigin(), from.y - to.y, *body, cb)) continue;
        btCollisionWorld::objectQuerySingle(&capsule, a, b, const_cast<btCollisionObject*>(body),
                                            body->getCollisionShape(), body->getWorldTransform(), cb, 0.0f);
    }
    return ReadSweep(cb, hit);
}

Vec3 BulletWorld::CapsulePenetration(float radius, float height, const Vec3& centre, int layer,
                                     std::uint32_t ignoreGroup) const {
    std::vector<BodyHandle>& near = impl_->nearScratch;
    GatherNearCapsule(radius, height, centre, 0.0f, layer, ignoreGroup, near);
    return CapsulePenetrationAmong(near, radius, height, centre);
}

Vec3 BulletWorld::CapsulePenetrationAmong(std::span<const BodyHandle> near, float radius, float height,
                                          const Vec3& centre) const {
    if (!math::IsFinite(centre)) return Vec3(0);
    btCapsuleShape capsule = QueryCapsule(radius, height);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    btVector3 qmin, qmax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), qmin, qmax);
    const btDbvtVolume query = btDbvtVolume::FromMM(qmin, qmax);
    // The bodies overlapping the capsule's box, summed in slot order so that the push comes
    // out the same whatever the broadphase tree's shape.
    std::vector<const BodySlot*>& overlapping = impl_->candidates;
    overlapping.clear();
    for (const BodyHandle h : near) {
        const auto* slot = impl_->bodies.Find(h);
        if (!slot || !(*slot)->inWorld) continue;
        const BodySlot& s = **slot;
        if (!::Intersect(BroadphaseBox(*s.body), query)) continue;
        btVector3 bmin, bmax;
        s.body->getAabb(bmin, bmax);
        if (AabbOverlap(qmin, qmax, bmin, bmax)) overlapping.push_back(&s);
    }
    std::sort(overlapping.begin(), overlapping.end(),
              [](const BodySlot* a, const BodySlot* b) { return a->handle.index < b->handle.index; });
    btVector3 total(0, 0, 0);
    for (const BodySlot* s : overlapping) {
        PairHit cb;
        cb.target = s->body.get();
        cb.collectPush = true;
        impl_->world.contactPairTest(&probe, s->body.get(), cb);
        total += cb.push;
    }
    return FromBt(total);
}

}  // namespace lf
