#pragma once
// The mover's sweeps against a Bullet world: the CapsuleSweeper that CollideAndSlide asks,
// seeing only the solid bodies its layer meets and none of its own character. Its sweeps test
// the bodies gathered near the move (BulletWorld::GatherNearCapsule), not the whole world.
#include <cstdint>
#include <span>

#include "platform/physics/bullet_world.h"
#include "platform/physics/collide_and_slide.h"

namespace lf {

class WorldCapsuleSweeper : public CapsuleSweeper {
public:
    WorldCapsuleSweeper(const BulletWorld& world, std::span<const BodyHandle> near, float radius, float height,
                        int layer, std::uint32_t ignoreGroup)
        : world_(world), near_(near), radius_(radius), height_(height), layer_(layer), ignoreGroup_(ignoreGroup) {}
    bool Sweep(const Vec3& from, const Vec3& to, SweepHit& hit) const override;
    bool ProbeDown(const Vec3& from, float distance, Vec3& normal) const override;

private:
    const BulletWorld& world_;
    std::span<const BodyHandle> near_;
    float radius_, height_;
    int layer_;
    std::uint32_t ignoreGroup_;
};

}  // namespace lf
