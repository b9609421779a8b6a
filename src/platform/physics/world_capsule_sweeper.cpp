/*
 * Capsule sweeps test just the bodies in near_; the downward probe is a ray that asks world_
 * itself.
 */
#include "platform/physics/world_capsule_sweeper.h"

namespace lf {

bool WorldCapsuleSweeper::Sweep(const Vec3& from, const Vec3& to, SweepHit& hit) const {
    return world_.SweepCapsuleAmong(near_, radius_, height_, from, to, hit);
}

bool WorldCapsuleSweeper::ProbeDown(const Vec3& from, float distance, Vec3& normal) const {
    QueryFilter f;
    f.layerMask = world_.Layers().CollisionMask(layer_);
    f.hitTriggers = false;
    f.ignoreGroup = ignoreGroup_;
    RayHitData hit;
    // A miss leaves normal as the caller had it.
    if (!world_.Raycast(from, Vec3(0, -1, 0), distance, f, hit)) return false;
    normal = hit.normal;
    return true;
}

}  // namespace lf
