#pragma once
// Scene-wide physics queries and settings, on the physics of World::Current(). The settings
// belong to that world: changing them in one world never reaches another.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/raycast_hit.h"

namespace lf {

class Collider;

class Physics {
public:
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    // Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;

    // The current world's gravity; changes take effect at once. Without physics the default
    // is answered and a change does nothing.
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
    // Whether the current world's queries see triggers (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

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
