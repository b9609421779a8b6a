/*
 * Answers the static physics calls through the PhysicsModule of the current world, with default
 * answers when there is none. The sphere and ray queries first call SyncForQuery, so pending
 * rebuilds and the moves of character movers reach the backend before it is searched.
 */
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

namespace lf {

Vec3 Physics::Gravity() {
    const PhysicsModule* m = PhysicsModule::Current();
    return m ? m->Gravity() : kDefaultGravity;
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsModule* m = PhysicsModule::Current()) m->SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    const PhysicsModule* m = PhysicsModule::Current();
    return m ? m->QueriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsModule* m = PhysicsModule::Current()) m->SetQueriesHitTriggers(hit);
}

void Physics::OverlapSphere(const Vec3& centre, float radius, int layerMask, std::vector<Collider*>& out) {
    out.clear();
    PhysicsModule* m = PhysicsModule::Current();
    if (!m) return;
    m->SyncForQuery();
    QueryFilter filter;
    // The cast keeps the bit pattern: kAllLayers, which is -1 as an int, becomes 0xFFFFFFFF with
    // all 32 layer bits set.
    filter.layerMask = static_cast<std::uint32_t>(layerMask);
    filter.hitTriggers = m->QueriesHitTriggers();
    m->OverlapSphere(centre, radius, filter, out);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, int layerMask) {
    PhysicsModule* m = PhysicsModule::Current();
    if (!m) return false;
    m->SyncForQuery();
    QueryFilter filter;
    filter.layerMask = static_cast<std::uint32_t>(layerMask);
    filter.hitTriggers = m->QueriesHitTriggers();
    RayHitData data;
    if (!m->BackendInternal().Raycast(origin, direction, maxDistance, filter, data)) return false;
    // The backend names the collider by creation id. One that is not registered now counts as a
    // miss, and `hit` is written only after this check, so a miss leaves the caller's value as it
    // was.
    Collider* c = m->ColliderById(data.id);
    if (!c) return false;
    hit.point = data.point;
    hit.normal = data.normal;
    hit.distance = data.distance;
    hit.collider = c;
    hit.rigidbody = c->AttachedRigidbody();
    hit.transform = &c->transform();
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

// Without a module the answer is true whatever the numbers; with one, an invalid layer collides
// with nothing.
bool Physics::GetLayerCollision(int a, int b) {
    PhysicsModule* m = PhysicsModule::Current();
    return m ? m->Layers().Collides(a, b) : true;
}

}  // namespace lf
