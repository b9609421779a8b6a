#pragma once
// A path over the navigation mesh as the corners an agent walks through.
#include <vector>

#include "platform/core/math.h"

namespace lf {

enum class NavMeshPathStatus {
    PathComplete,  // ends at the requested point
    PathPartial,   // the requested point is unreachable; ends as close to it as the mesh allows
    PathInvalid,   // no path (no mesh near the start or the end)
};

struct NavMeshPath {
    std::vector<Vec3> corners;  // start first, end last
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    float Length() const {
        float len = 0;
        for (size_t i = 1; i < corners.size(); ++i) len += glm::length(corners[i] - corners[i - 1]);
        return len;
    }
};

}  // namespace lf
