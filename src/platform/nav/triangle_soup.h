#pragma once
// World-space triangles gathered for a navigation build: colliders append theirs, tools and
// tests add boxes and quads.
#include <vector>

#include "platform/core/math.h"

namespace lf {

struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    // A solid box of `size`, centred at `centre`, turned by `rotation`, faces wound outward
    // (cross(v1 - v0, v2 - v0) points out of the box).
    void AddBox(const Vec3& centre, const Vec3& size, const Quat& rotation = Quat(1, 0, 0, 0));
};

}  // namespace lf
