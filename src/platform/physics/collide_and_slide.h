#pragma once
// The character mover's motion: collide-and-slide over swept capsule tests. It lifts by the
// step height, slides sideways along whatever it meets (a few iterations, each projecting the
// rest of the move onto the contact plane, stopping once the slid direction turns against the
// wanted one), then sweeps down by the lift plus the move's downward part to land. Walls
// steeper than the slope limit are slid along horizontally only, so they are never climbed.
// Landing on the edge of a walkable top (a step's corner) counts as ground; a step onto a
// surface steeper than the slope limit is taken back and the move redone flat.
#include "platform/core/math.h"

namespace lf {

struct SweepHit {
    float fraction = 1.0f;  // of the swept distance, at first contact
    Vec3 normal{0, 1, 0};   // of the surface met, pointing at the mover
    Vec3 point{0};
};

// Sweeps the mover's capsule (its centre) from one position to another against the level.
// Hits on surfaces that the move leaves (normal along the motion) are not reported.
class CapsuleSweeper {
public:
    virtual ~CapsuleSweeper() = default;
    virtual bool Sweep(const Vec3& from, const Vec3& to, SweepHit& hit) const = 0;
    // A ray straight down from `from`; the normal of the surface met within `distance`.
    virtual bool ProbeDown(const Vec3& from, float distance, Vec3& normal) const = 0;
};

// Values of CollisionFlags, as a bit set.
enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

struct SlideSettings {
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.01f;
    float footOffset = 1.0f;  // from the capsule's centre down to its lowest point
    int maxIterations = 4;
};

struct SlideResult {
    Vec3 position{0};
    int flags = CollisionNone;
    bool grounded = false;
    Vec3 groundNormal{0, 1, 0};
};

SlideResult CollideAndSlide(const Vec3& start, const Vec3& motion, const CapsuleSweeper& sweeper,
                            const SlideSettings& settings);

// The rest of a move after meeting a surface: `move` without its part into the plane of `normal`.
inline Vec3 ProjectOnPlane(const Vec3& move, const Vec3& normal) { return move - normal * glm::dot(move, normal); }

}  // namespace lf
