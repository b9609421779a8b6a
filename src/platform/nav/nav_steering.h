#pragma once
// The small kinematics an agent walks by: velocity limited by acceleration, a braking speed
// that brings it to rest exactly at its stopping point, and turning at a limited rate.
#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace lf::nav {

// `from` moved toward `to` by at most `maxDelta`.
inline Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDelta) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return to;
    return from + d * (maxDelta / len);
}

// Highest speed from which a constant deceleration still stops within `distance`:
// v^2 = 2 a d.
inline float BrakingSpeed(float distance, float deceleration) {
    if (distance <= 0 || deceleration <= 0) return 0;
    return std::sqrt(2.0f * deceleration * distance);
}

// Heading about the up axis of a horizontal direction, in degrees: 0 along +Z, 90 along +X
// (a positive turn is clockwise seen from above).
inline float YawOf(const Vec3& direction) {
    return std::atan2(direction.x, direction.z) * math::Rad2Deg;
}

// Signed shortest turn from `from` to `to` in degrees, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// `current` turned toward `target` by at most `maxDelta` degrees.
inline float TurnTowards(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return current + d;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

}  // namespace lf::nav
