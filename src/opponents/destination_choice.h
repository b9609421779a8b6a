#pragma once
// How the movers choose where to go next. A whole number drawn from 0 to 99 above `awareness`
// picks a random point of the horizontal disc around `from`, of a radius drawn from
// [radiusMin, radiusMax] (stored in `randomRadius`); otherwise the candidate is where a random
// character of the roster stands, at height 0, and `randomRadius` keeps its value. The answer
// is the navigation mesh's nearest point within `randomRadius` of the candidate, or the
// candidate itself when the mesh has none there (the agent then keeps its old destination).
#include "platform/core/math.h"

namespace lf {

Vec3 ChooseDestination(const Vec3& from, int awareness, float radiusMin, float radiusMax, float& randomRadius);

}  // namespace lf
