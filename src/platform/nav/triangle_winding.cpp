/*
 * Reads indices three at a time and swaps the last two of a triangle whose normal has a negative
 * y; the vertices stay as they are.
 */
#include "platform/nav/triangle_winding.h"

#include <utility>

namespace lf::nav {

int OrientTrianglesUp(std::span<const Vec3> vertices, std::span<int> indices) {
    int flipped = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& a = vertices[static_cast<size_t>(indices[t])];
        const Vec3& b = vertices[static_cast<size_t>(indices[t + 1])];
        const Vec3& c = vertices[static_cast<size_t>(indices[t + 2])];
        // A vertical triangle has a y of 0 and keeps its winding.
        if (TriangleNormal(a, b, c).y < 0) {
            std::swap(indices[t + 1], indices[t + 2]);
            ++flipped;
        }
    }
    return flipped;
}

}  // namespace lf::nav
