#include "platform/physics/collide_and_slide.h"

#include <algorithm>
#include <cmath>

namespace lf {

namespace {

constexpr float kMinMove = 1e-5f;

bool Walkable(const Vec3& normal, float slopeLimitDeg) {
    // A slope exactly at the limit is still walkable.
    return glm::dot(normal, math::Up) >= std::cos(slopeLimitDeg * math::Deg2Rad) - 1e-4f;
}

// One straight sweep; moves as far as it can keep `skin` from what it meets.
bool SweepOnce(Vec3& pos, const Vec3& move, const CapsuleSweeper& sweeper, float skin, SweepHit& hit) {
    const float len = glm::length(move);
    if (len < kMinMove) return false;
    if (!sweeper.Sweep(pos, pos + move, hit)) {
        pos += move;
        return false;
    }
    const float travel = std::max(0.0f, hit.fraction * len - skin);
    pos += move * (travel / len);
    return true;
}

// A steep normal met on the way down may be the rounded capsule resting on the corner of a
// flat top: look just past the corner, straight down, for that top.
bool OnWalkableEdge(const Vec3& start, const Vec3& centre, const SweepHit& hit, const CapsuleSweeper& sweeper,
                    const SlideSettings& s) {
    // Only a corner the step height reaches: a higher one is a wall's top.
    if (hit.point.y > start.y - s.footOffset + s.stepOffset + 0.01f) return false;
    Vec3 out = hit.point - centre;
    out.y = 0;
    const float len = glm::length(out);
    if (len < kMinMove) return false;
    const Vec3 probe = hit.point + out * (0.02f / len) + math::Up * 0.05f;
    Vec3 normal;
    return sweeper.ProbeDown(probe, 0.1f, normal) && Walkable(normal, s.slopeLimit);
}

struct Attempt {
    SlideResult result;
    bool steppedOntoSteep = false;
};

Attempt Run(const Vec3& start, const Vec3& motion, const CapsuleSweeper& sweeper, const SlideSettings& s,
            float stepOffset) {
    Attempt out;
    SlideResult& r = out.result;
    Vec3 pos = start;
    const float up = glm::dot(motion, math::Up);
    const Vec3 horizontal = motion - math::Up * up;
    const bool walking = glm::length(horizontal) > kMinMove;
    SweepHit hit;

    // 1. Up: the step height (only when walking), plus the move's upward part.
    const float lift = (walking ? stepOffset : 0.0f) + std::max(0.0f, up);
    float lifted = 0;
    if (lift > 0) {
        const float before = pos.y;
        if (SweepOnce(pos, math::Up * lift, sweeper, s.skinWidth, hit) && up > 0) r.flags |= CollisionAbove;
        lifted = pos.y - before;
    }
    const float stepLifted = std::max(0.0f, lifted - std::max(0.0f, up));

    // 2. Sideways: slide along what is met.
    if (walking) {
        const Vec3 wanted = glm::normalize(horizontal);
        Vec3 remaining = horizontal;
        for (int i = 0; i < s.maxIterations && glm::length(remaining) > kMinMove; ++i) {
            const Vec3 before = pos;
            const float len = glm::length(remaining);
            if (!SweepOnce(pos, remaining, sweeper, s.skinWidth, hit)) break;
            const float moved = glm::length(pos - before);
            remaining *= std::max(0.0f, len - moved) / len;
            Vec3 n = hit.normal;
            if (glm::dot(n, math::Up) < -0.1f) {
                r.flags |= CollisionAbove;
            } else if (!Walkable(n, s.slopeLimit)) {
                r.flags |= CollisionSides;
                // A wall: slide along it, never up it.
                n -= math::Up * glm::dot(n, math::Up);
                if (glm::length(n) < kMinMove) break;
                n = glm::normalize(n);
            }
            remaining = ProjectOnPlane(remaining, n);
            if (glm::dot(remaining, wanted) <= kMinMove) break;
        }
    }

    // 3. Down: undo the step lift and take the move's downward part, landing on what is below.
    const float down = stepLifted + std::max(0.0f, -up);
    if (down > kMinMove) {
        if (SweepOnce(pos, -math::Up * down, sweeper, s.skinWidth, hit)) {
            if (Walkable(hit.normal, s.slopeLimit) || OnWalkableEdge(start, pos, hit, sweeper, s)) {
                r.flags |= CollisionBelow;
                r.grounded = true;
                r.groundNormal = hit.normal;
            } else {
                r.flags |= CollisionSides;
                out.steppedOntoSteep = stepLifted > kMinMove && pos.y > start.y + kMinMove;
            }
        }
    }
    r.position = pos;
    return out;
}

}  // namespace

SlideResult CollideAndSlide(const Vec3& start, const Vec3& motion, const CapsuleSweeper& sweeper,
                            const SlideSettings& settings) {
    Attempt a = Run(start, motion, sweeper, settings, settings.stepOffset);
    if (a.steppedOntoSteep) a = Run(start, motion, sweeper, settings, 0.0f);
    return a.result;
}

}  // namespace lf
