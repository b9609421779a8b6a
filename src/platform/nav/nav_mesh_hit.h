#pragma once
// Result of a nearest-point or raycast query on the navigation mesh.
#include "platform/core/math.h"

namespace lf {

struct NavMeshHit {
    Vec3 position{0, 0, 0};  // the point found on the mesh
    Vec3 normal{0, 0, 0};    // raycast: the wall's normal where the ray stopped
    float distance = 0;      // from the query point to `position`
    bool hit = false;
};

}  // namespace lf
