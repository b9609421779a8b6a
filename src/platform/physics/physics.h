#pragma once
// Scene-wide physics queries and settings, on the physics of World::Current().
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/raycast_hit.h"

namespace lf {

class Collider;

class Physics {
public:
    // Read at every step; change it at any time.
    static inline Vec3 gravity{0.0f, -9.81f, 0.0f};
    // Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;
    // Whether queries see triggers.
    static inline bool queriesHitTriggers = true;

    // Fills `out` (cleared first) with the colliders touching the sphere, in creation order.
    static void OverlapSphere(const Vec3& centre, float radius, int layerMask, std::vector<Collider*>& out);
    static void OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out) {
        OverlapSphere(centre, radius, kAllLayers, out);
    }
    // The first collider along the ray within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                        int layerMask = kDefaultRaycastLayers);
    // Whether two layers collide, by the project's table.
    static bool GetLayerCollision(int a, int b);
};

}  // namespace lf
