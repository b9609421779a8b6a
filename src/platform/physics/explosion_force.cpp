/*
 * Computes one body's push, taking the strength from the true centre and the direction from the
 * lowered one.
 */
#include "platform/physics/explosion_force.h"

namespace lf {

Vec3 ExplosionPush(const Vec3& position, float force, const Vec3& centre, float radius, float upwardsModifier) {
    const float distance = glm::length(position - centre);
    float strength = 1.0f;
    if (radius > 0) {
        if (distance >= radius) return Vec3(0);
        // At distance 2 of radius 8 the strength is 0.75, so a force of 100 pushes with 75.
        strength = 1.0f - distance / radius;
    }
    Vec3 dir = position - (centre - math::Up * upwardsModifier);
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : math::Up;  // a body at the very centre goes straight up
    return dir * (force * strength);
}

}  // namespace lf
