#include "platform/physics/world_triangles.h"

#include <cmath>

namespace lf {

namespace {

// Appends a triangle of a convex solid around `inside`, wound so its normal points away from it.
void AddOutward(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside, std::vector<Vec3>& verts,
                std::vector<int>& indices) {
    const int base = static_cast<int>(verts.size());
    const Vec3 n = glm::cross(b - a, c - a);
    const bool flip = glm::dot(n, (a + b + c) / 3.0f - inside) < 0;
    verts.push_back(a);
    verts.push_back(flip ? c : b);
    verts.push_back(flip ? b : c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

constexpr int kSegments = 12;  // around
constexpr int kRings = 6;      // pole to pole of a sphere

}  // namespace

void AppendBoxTriangles(const Mat4& toWorld, const Vec3& h, std::vector<Vec3>& verts, std::vector<int>& indices) {
    Vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = Vec3(toWorld * Vec4(local, 1));
    }
    const Vec3 inside = Vec3(toWorld * Vec4(0, 0, 0, 1));
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        AddOutward(c[f[0]], c[f[1]], c[f[2]], inside, verts, indices);
        AddOutward(c[f[0]], c[f[2]], c[f[3]], inside, verts, indices);
    }
}

namespace {

// A sphere cut at its equator with the halves `halfCylinder` above and below the centre, along
// the rotated Y axis: a capsule, or a sphere when the cut is zero. Ring i of kRings + 2 lies
// on the upper half up to the equator, on the lower half after it.
void AppendRoundSolid(const Vec3& centre, const Quat& rotation, float radius, float halfCylinder,
                      std::vector<Vec3>& verts, std::vector<int>& indices) {
    auto point = [&](int ring, int seg) {
        const bool upper = ring <= kRings / 2;
        const float theta = 3.14159265f * static_cast<float>(upper ? ring : ring - 1) / kRings;
        const float phi = 6.2831853f * static_cast<float>(seg % kSegments) / kSegments;
        Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        p *= radius;
        p.y += upper ? halfCylinder : -halfCylinder;
        return centre + rotation * p;
    };
    for (int ring = 0; ring <= kRings; ++ring)
        for (int seg = 0; seg < kSegments; ++seg) {
            const Vec3 a = point(ring, seg), b = point(ring, seg + 1);
            const Vec3 c = point(ring + 1, seg + 1), d = point(ring + 1, seg);
            // Triangles that collapse (at the poles, or the band of a plain sphere) are skipped.
            if (glm::length(glm::cross(b - a, c - a)) > 1e-12f) AddOutward(a, b, c, centre, verts, indices);
            if (glm::length(glm::cross(c - a, d - a)) > 1e-12f) AddOutward(a, c, d, centre, verts, indices);
        }
}

}  // namespace

void AppendSphereTriangles(const Vec3& centre, float radius, std::vector<Vec3>& verts, std::vector<int>& indices) {
    AppendRoundSolid(centre, math::Identity(), radius, 0, verts, indices);
}

void AppendCapsuleTriangles(const Vec3& centre, const Quat& rotation, float radius, float height, int direction,
                            std::vector<Vec3>& verts, std::vector<int>& indices) {
    // The round solid is built along Y; turn it onto the capsule's axis.
    Quat axis = math::Identity();
    if (direction == 0) axis = glm::angleAxis(1.5707964f, Vec3(0, 0, 1));
    if (direction == 2) axis = glm::angleAxis(1.5707964f, Vec3(1, 0, 0));
    const float half = std::max(0.0f, height * 0.5f - radius);
    AppendRoundSolid(centre, rotation * axis, radius, half, verts, indices);
}

void AppendMeshTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& meshIndices,
                         std::vector<Vec3>& verts, std::vector<int>& indices) {
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
    const int base = static_cast<int>(verts.size());
    for (const Vec3& v : vertices) verts.push_back(Vec3(toWorld * Vec4(v, 1)));
    const int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
        const int a = meshIndices[i], b = meshIndices[i + 1], c = meshIndices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        indices.push_back(base + a);
        indices.push_back(base + (mirrored ? c : b));
        indices.push_back(base + (mirrored ? b : c));
    }
}

}  // namespace lf
