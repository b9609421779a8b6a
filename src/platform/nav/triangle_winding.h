#pragma once
// The one place where the winding of our left-handed world meets Recast's.
//
// Recast takes a triangle as walkable only when n = cross(v1 - v0, v2 - v0) points up. Meshes
// wound for front faces of a left-handed world read as facing down, and callers may hand us
// either winding, so every triangle whose normal points down is turned over (two of its indices
// swapped) before rasterising. Rasterising itself ignores winding, so solid space is unchanged;
// only which faces may be walked on follows from this.
#include <span>

#include "platform/core/math.h"

namespace lf::nav {

// Normal of triangle (a, b, c) as Recast computes it: cross(b - a, c - a), not normalised.
inline Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    return glm::cross(b - a, c - a);
}

// Turns over every triangle of `indices` (three per triangle, all valid for `vertices`) whose
// normal points down. Returns how many were turned.
int OrientTrianglesUp(std::span<const Vec3> vertices, std::span<int> indices);

}  // namespace lf::nav
