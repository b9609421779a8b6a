// Generated meshes: closed, outward-wound surfaces of the asked size, in the parts that take the
// material slots.
#include <gtest/gtest.h>

#include "platform/render/mesh_cache.h"
#include "platform/render/mesh_data.h"

namespace lf::test {
namespace {

// Checks generated meshes by their geometry alone. Each MeshCase asks GenerateMesh for one shape,
// and the parameterized test measures the result's bounding box, then walks its triangles to check
// which way they face. Separate tests cover the triangle budget of thin shapes, the flat plane,
// degenerate sizes, and MeshCache handing back the same index for the same kind and size.
struct MeshCase {
    MeshKind kind;
    Vec3 size;
    size_t parts;
    Vec3 extent;         // the bounding box's size
    bool convex = true;  // each part: every face looks away from the part's middle
};

class GeneratedMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(GeneratedMesh, FillsItsSizeAndEveryTriangleFacesOutward) {
    const MeshCase& c = GetParam();
    const MeshData mesh = GenerateMesh(c.kind, c.size);
    ASSERT_EQ(mesh.parts.size(), c.parts);
    // The bounds start inside out, so the first vertex replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshPart& part : mesh.parts)
        for (const MeshVertex& v : part.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    // The slack is 2% plus a small constant, so an extent of 1 may be off by 0.021 and one of 0.05
    // by 0.002.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(hi[axis] - lo[axis], c.extent[axis], 0.02f * c.extent[axis] + 1e-3f) << axis;
    for (const MeshPart& part : mesh.parts) {
        // Without this, a part with no triangles would pass the loop below unchecked.
        ASSERT_FALSE(part.indices.empty());
        Vec3 plo(1e9f), phi(-1e9f);
        for (const MeshVertex& v : part.vertices) {
            plo = glm::min(plo, v.position);
            phi = glm::max(phi, v.position);
        }
        // Each part is judged from the middle of its own box, not the whole mesh's.
        const Vec3 centre = (plo + phi) * 0.5f;
        ASSERT_EQ(part.indices.size() % 3, 0u);
        for (size_t i = 0; i < part.indices.size(); i += 3) {
            ASSERT_LT(part.indices[i + 2], part.vertices.size());
            const MeshVertex& a = part.vertices[part.indices[i]];
            const MeshVertex& b = part.vertices[part.indices[i + 1]];
            const MeshVertex& d = part.vertices[part.indices[i + 2]];
            // Points outward only when the corners run counter-clockwise seen from outside; its
            // length is twice the triangle's area.
            const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(n) < 1e-9f) continue;  // a pole's sliver
            // The face looks away from the middle, and so do its vertex normals.
            const Vec3 mid = (a.position + b.position + d.position) / 3.0f - centre;
            // On a part that is not convex a correct face may look towards the middle, so only the
            // normals below test it.
            if (c.convex) {
                EXPECT_GT(glm::dot(n, mid), -1e-6f) << "triangle " << i / 3;
            }
            // Summing the three normals lets one lean away on a sharp curve, as long as together
            // they agree with the winding.
            EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
        }
    }
}

// Extent differs from size where a shape does not fill its box: the gem asked to be 0.5 high
// measures 0.3875, and the bomb asked for 1 measures 1.075 high and 0.85 wide.
INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedMesh, ::testing::Values(
    MeshCase{MeshKind::Box, {2, 1, 0.5f}, 1, {2, 1, 0.5f}},
    MeshCase{MeshKind::Sphere, {1, 1, 1}, 1, {1, 1, 1}},
    // A tall capsule keeps round ends: its width is the asked width, its height the asked height.
    MeshCase{MeshKind::Capsule, {0.2f, 1, 0.2f}, 1, {0.2f, 1, 0.2f}},
    MeshCase{MeshKind::Cylinder, {1, 2, 1}, 1, {1, 2, 1}},
    MeshCase{MeshKind::Gem, {0.4f, 0.5f, 0.4f}, 1, {0.4f, 0.3875f, 0.4f * 0.866f}},
    MeshCase{MeshKind::Bomb, {1, 1, 1}, 2, {0.85f, 1.075f, 0.85f}, false},
    MeshCase{MeshKind::Barrel, {1, 1.2f, 1}, 2, {1, 1.2f, 1}, false},
    MeshCase{MeshKind::Rock, {1, 2, 1}, 1, {1, 2, 1}},
    MeshCase{MeshKind::Cone, {1, 1, 1}, 1, {1, 1, 1}},
    MeshCase{MeshKind::Platform, {16, 1.6f, 16}, 2, {16, 1.6f, 16}}));

// A fighter's forearm and eye: thin, so built with fewer segments, still their full size.
const MeshCase kThinShapes[] = {
    {MeshKind::Capsule, {0.11f, 0.42f, 0.11f}, 1, {0.11f, 0.42f, 0.11f}},
    {MeshKind::Sphere, {0.055f, 0.07f, 0.05f}, 1, {0.055f, 0.07f, 0.05f}},
};
INSTANTIATE_TEST_SUITE_P(ThinShapes, GeneratedMesh, ::testing::ValuesIn(kThinShapes));

TEST(GeneratedMeshes, OnlyThinRoundShapesTakeFewerTriangles) {
    // Counts the first part only, which is the whole mesh for capsules and spheres.
    auto triangles = [](MeshKind kind, Vec3 size) { return GenerateMesh(kind, size).parts[0].indices.size() / 3; };
    // A radius of 0.1 m is the first that keeps every segment.
    EXPECT_LT(triangles(MeshKind::Capsule, {0.19f, 1, 0.19f}), triangles(MeshKind::Capsule, {0.2f, 1, 0.2f}));
    EXPECT_EQ(triangles(MeshKind::Capsule, {0.2f, 1, 0.2f}), triangles(MeshKind::Capsule, {0.4f, 1, 0.27f}));
    // One narrow axis is enough to cut the count: only x drops below 0.2 here.
    EXPECT_LT(triangles(MeshKind::Sphere, {0.19f, 0.5f, 0.5f}), triangles(MeshKind::Sphere, {0.2f, 0.5f, 0.5f}));
    EXPECT_EQ(triangles(MeshKind::Sphere, {0.2f, 0.2f, 0.2f}), triangles(MeshKind::Sphere, {1, 1, 1}));
}

// The plane ignores the asked height of 9, and its vertices are all corners, at exactly half of 4
// and half of 2.
TEST(GeneratedMeshes, APlaneLiesFlatFacingUpAndTinySizesStayUsable) {
    const MeshData plane = GenerateMesh(MeshKind::Plane, {4, 9, 2});
    ASSERT_EQ(plane.parts.size(), 1u);
    for (const MeshVertex& v : plane.parts[0].vertices) {
        EXPECT_EQ(v.position.y, 0);
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
        EXPECT_EQ(std::fabs(v.position.x), 2);
        EXPECT_EQ(std::fabs(v.position.z), 1);
    }
    // Zero width and negative height: a normal divided by a zero length would come out as NaN.
    const MeshData squashed = GenerateMesh(MeshKind::Capsule, {0, -1, 0});
    for (const MeshVertex& v : squashed.parts[0].vertices) {
        EXPECT_TRUE(math::IsFinite(v.position));
        EXPECT_TRUE(math::IsFinite(v.normal));
    }
}

TEST(GeneratedMeshes, TheCacheSharesOneMeshPerShapeAndSize) {
    MeshCache cache;
    const int a = cache.Find(MeshKind::Capsule, {0.1f, 0.4f, 0.1f});
    const int b = cache.Find(MeshKind::Sphere, {0.1f, 0.4f, 0.1f});
    const int c = cache.Find(MeshKind::Capsule, {0.1f, 0.5f, 0.1f});
    // Asked again after other meshes were added, so an index must stay valid as the cache grows.
    EXPECT_EQ(cache.Find(MeshKind::Capsule, {0.1f, 0.4f, 0.1f}), a);
    EXPECT_EQ(cache.Find(MeshKind::Sphere, {0.1f, 0.4f, 0.1f}), b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // Five lookups, three distinct pairs of kind and size.
    EXPECT_EQ(cache.Count(), 3);
}

}  // namespace
}  // namespace lf::test
