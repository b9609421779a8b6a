#pragma once
// Where a boss that fell off the arena with lives to spare comes back down: its spawn point,
// or else the floor nearest the point of its fall, each as the navigation mesh holds it (so
// never over the void nor inside a wall), and at least `clearance` from the player over the
// ground. When neither is that clear, whichever of them lies farther from the player. A level
// without a navigation mesh has only the spawn point, as the scene placed it.
#include "platform/core/math.h"

namespace lf {

struct ReturnSpotQuery {
    Vec3 spawn{0};
    Vec3 fellAt{0};
    const Vec3* player = nullptr;  // none: nobody to keep clear of
    float clearance = 4.0f;
};

// How far from the point of the fall the floor is looked for.
inline constexpr float kReturnSearchRadius = 60.0f;

Vec3 ChooseReturnSpot(const ReturnSpotQuery& query);

}  // namespace lf
