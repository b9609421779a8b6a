#pragma once
// The push an explosion gives a body at `position`: away from the centre lowered by
// `upwardsModifier` (so bodies get lifted), full strength at the centre falling linearly to
// zero at `radius` (a radius of zero or less reaches everywhere at full strength).
#include "platform/core/math.h"

namespace lf {

Vec3 ExplosionPush(const Vec3& position, float force, const Vec3& centre, float radius, float upwardsModifier);

}  // namespace lf
