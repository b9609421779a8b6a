/*
 * Builds small hand-made triangle soups into a NavMesh and checks the outcome through its
 * statistics and its queries for nearest points, paths and rays. Geometry goes through the local
 * Build helper, with default agent settings unless a test passes its own, and the tests share no
 * mesh. Many expected numbers come from the agent radius of 0.5: the mesh ends that far inside a
 * floor's edge and that far from a wall. Tolerances are often given in cells, because edges are
 * only as exact as the grid.
 */
#include "platform/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/nav/triangle_soup.h"

namespace lf {
namespace {

// A square floor of side `size` at height y, its two triangles wound as asked.
enum class Winding { Up, Down, Mixed };

TriangleSoup Floor(float size, Winding winding, float y = 0) {
    const float h = size * 0.5f;
    TriangleSoup s;
    s.vertices = {{-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}};
    // (-h,-h) (-h,h) (h,h): cross points up.
    const std::vector<int> up = {0, 1, 2, 0, 2, 3};
    // Swapping the last two indices of a triangle reverses its normal, so both triangles now face
    // down.
    const std::vector<int> down = {0, 2, 1, 0, 3, 2};
    switch (winding) {
        case Winding::Up: s.indices = up; break;
        case Winding::Down: s.indices = down; break;
        // The first triangle faces up and the second down, so the build should turn over just one.
        case Winding::Mixed: s.indices = {0, 1, 2, 0, 3, 2}; break;
    }
    return s;
}

// The message is copied on success as well as on failure, so a caller can print it in an assertion
// either way.
bool Build(NavMesh& mesh, const TriangleSoup& soup, const NavMeshBuildSettings& settings = {},
           std::string* error = nullptr) {
    const Result<> built = mesh.Build(soup.vertices, soup.indices, settings);
    if (error) *error = built.Message();
    return built.Ok();
}

// A winding and the number of floor triangles the build must turn over to face up, out of two.
struct WindingCase {
    Winding winding;
    int flipped;
};

class NavMeshWinding : public ::testing::TestWithParam<WindingCase> {};

TEST_P(NavMeshWinding, FlatFloorYieldsMeshWhateverTheWinding) {
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(Build(mesh, Floor(10, GetParam().winding), {}, &error)) << error;
    const NavMeshStats& st = mesh.Stats();
    EXPECT_GT(st.polygonCount, 0);
    EXPECT_EQ(st.flippedTriangles, GetParam().flipped);
    // The whole floor is walkable, kept one agent radius (0.5) from its edges.
    const float cell = st.cellSize;
    EXPECT_NEAR(st.boundsMin.x, -4.5f, cell + 1e-3f);
    EXPECT_NEAR(st.boundsMax.x, 4.5f, cell + 1e-3f);
    EXPECT_NEAR(st.boundsMin.z, -4.5f, cell + 1e-3f);
    EXPECT_NEAR(st.boundsMax.z, 4.5f, cell + 1e-3f);
    NavMeshHit hit;
    // The point hovers half a unit over the mesh, so the nearest point keeps its x and z and only
    // the height changes.
    ASSERT_TRUE(mesh.SamplePosition({3, 0.5f, -3}, 1, hit));
    EXPECT_NEAR(hit.position.x, 3, 1e-3f);
    EXPECT_NEAR(hit.position.y, 0, st.cellHeight);
    EXPECT_NEAR(hit.position.z, -3, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Nav, NavMeshWinding,
                         ::testing::Values(WindingCase{Winding::Up, 0}, WindingCase{Winding::Down, 2},
                                           WindingCase{Winding::Mixed, 1}));

TEST(NavMeshBuild, BoxesWoundOutwardOrInwardGiveTheSameMesh) {
    TriangleSoup out;
    out.AddBox({0, -0.5f, 0}, {20, 1, 20});
    out.AddBox({0, 1, 0}, {4, 2, 4});
    TriangleSoup in = out;
    // Exchanging two corners of every triangle turns the outward faces inward without moving a
    // vertex.
    for (size_t t = 0; t < in.indices.size(); t += 3) std::swap(in.indices[t + 1], in.indices[t + 2]);
    NavMesh a, b;
    ASSERT_TRUE(Build(a, out));
    ASSERT_TRUE(Build(b, in));
    EXPECT_EQ(a.Stats().polygonCount, b.Stats().polygonCount);
    EXPECT_EQ(a.Stats().vertexCount, b.Stats().vertexCount);
    // The block's top is floor too; the ground beside it is kept an agent radius away.
    NavMeshHit hit;
    ASSERT_TRUE(a.SamplePosition({0, 2.5f, 0}, 1, hit));
    EXPECT_NEAR(hit.position.y, 2, a.Stats().cellHeight);
    // The block's side is at x = 2, so 2.2 lies in the strip kept free around it. The nearest
    // ground is at 2 + 0.5 = 2.5; the top, two units up, is beyond the search distance of 1.
    ASSERT_TRUE(a.SamplePosition({2.2f, 0, 0}, 1, hit));
    EXPECT_NEAR(hit.position.x, 2.5f, a.Stats().cellSize + 1e-3f);
    EXPECT_NEAR(hit.position.y, 0, a.Stats().cellHeight);
}

TEST(NavMeshBuild, NoFloorInsideClosedSolids) {
    // A slab thicker than an agent is tall: its underside, turned over, must not become a floor.
    TriangleSoup s;
    s.AddBox({0, -1.5f, 0}, {20, 3, 20});
    s.AddBox({5, 1.5f, 5}, {4, 3, 4});  // a tall block standing on it, hollow to the rasteriser
    NavMesh mesh;
    ASSERT_TRUE(Build(mesh, s));
    NavMeshHit hit;
    // The query starts 0.1 above the slab's underside at y = -3. A floor there would be nearest,
    // so a result near 0 shows that only the top was kept.
    ASSERT_TRUE(mesh.SamplePosition({0, -2.9f, 0}, 5, hit));
    EXPECT_NEAR(hit.position.y, 0, mesh.Stats().cellHeight * 2);
    // The start is the middle of the block's base, which spans 3 to 7 in x and z. Open ground
    // begins 2 + 0.5 away along one axis, nearer than the block's top at y = 3.
    ASSERT_TRUE(mesh.SamplePosition({5, 0, 5}, 10, hit));
    EXPECT_GE(std::max(std::fabs(hit.position.x - 5), std::fabs(hit.position.z - 5)), 2.5f - mesh.Stats().cellSize);
    EXPECT_NEAR(mesh.Stats().boundsMin.y, 0, mesh.Stats().cellHeight * 2);
}

TEST(NavMeshBuild, VastGroundGetsCoarserCellsInsteadOfFailing) {
    TriangleSoup s = Floor(300, Winding::Up);
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(Build(mesh, s, {}, &error)) << error;
    EXPECT_LE(mesh.Stats().gridWidth, 1025);
    // The longer side is split into 1024 cells, so 300 units give cells of about 0.293. The width
    // check above leaves room for one extra cell.
    EXPECT_NEAR(mesh.Stats().cellSize, 300.0f / 1024.0f, 1e-3f);
    NavMeshHit hit;
    EXPECT_TRUE(mesh.SamplePosition({140, 0, -140}, 1, hit));
}

struct BadInput {
    const char* what;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    NavMeshBuildSettings settings;
    // A fragment the error must contain; the rest of the wording may change freely.
    const char* mentions;
};

TEST(NavMeshBuild, BadInputFailsWithAReasonAndLeavesNoMesh) {
    const std::vector<Vec3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    NavMeshBuildSettings steep;
    steep.agentMaxSlope = 90;
    NavMeshBuildSettings flat;
    flat.agentHeight = 0;
    NavMeshBuildSettings fineCells;
    fineCells.cellSize = 0.05f;
    const std::vector<Vec3> vast = {{-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}};
    NavMeshBuildSettings negativeRadius;
    negativeRadius.agentRadius = -1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Index errors name the position in the list and then the value: in {0, 1, 4} position 2 holds
    // 4, while the quad's vertices end at 3. The wall's three points share x = 0, so it is
    // vertical and leaves no floor. The vast floor at a fixed 0.05 would need 400 / 0.05 = 8000
    // cells a side.
    const std::vector<BadInput> cases = {
        {"index past the vertices", quad, {0, 1, 4}, {}, "index 2 (4)"},
        {"negative index", quad, {0, -1, 2}, {}, "index 1 (-1)"},
        {"indices not in threes", quad, {0, 1, 2, 3}, {}, "multiple of 3"},
        {"no triangles", quad, {}, {}, "no triangles"},
        {"vertex not finite", {{0, 0, 0}, {0, nan, 1}, {1, 0, 0}}, {0, 1, 2}, {}, "vertex 1"},
        {"slope of 90", quad, {0, 1, 2}, steep, "agentMaxSlope"},
        {"agent of no height", quad, {0, 1, 2}, flat, "agentHeight"},
        {"negative radius", quad, {0, 1, 2}, negativeRadius, "agentRadius"},
        {"only a wall", {{0, 0, 0}, {0, 3, 0}, {0, 3, 3}}, {0, 1, 2}, {}, "nothing walkable"},
        {"too many cells of a fixed size", vast, {0, 1, 2}, fineCells, "too large"},
    };
    for (const BadInput& c : cases) {
        NavMesh mesh;
        // A good mesh is built first, so the checks for emptiness below prove that a failed build
        // drops the old one too.
        ASSERT_TRUE(Build(mesh, Floor(10, Winding::Up)));
        const Result<> built = mesh.Build(c.vertices, c.indices, c.settings);
        const std::string error = built.Message();
        EXPECT_FALSE(built.Ok()) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(error.rfind("navmesh build: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(mesh.Empty()) << c.what;
        NavMeshHit hit;
        EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10, hit)) << c.what;
        NavMeshPath path;
        EXPECT_FALSE(mesh.CalculatePath({-2, 0, 0}, {2, 0, 0}, path)) << c.what;
    }
}

// Two floors joined by a step or a ramp; whether a path crosses depends on the agent.
struct Reach {
    const char* what;
    float rise;      // height of the far floor
    float rampRun;   // 0: a sheer step
    float maxSlope;
    float climb;
    bool crosses;
};

// Slopes come from rise over run: 2 over 5 is about 22 degrees and 2 over 1 about 63. The same
// 22-degree ramp appears under limits of 45 and 15, so only the setting decides between those two
// rows.
TEST(NavMeshBuild, StepsAndSlopesFollowTheAgentSettings) {
    const std::vector<Reach> cases = {
        {"step under climb", 0.3f, 0, 45, 0.4f, true},
        {"step over climb", 0.6f, 0, 45, 0.4f, false},
        {"ramp of 22 degrees", 2.0f, 5, 45, 0.4f, true},
        {"ramp steeper than allowed", 2.0f, 5, 15, 0.4f, false},
        {"ramp of 63 degrees", 2.0f, 1, 45, 0.4f, false},
    };
    for (const Reach& c : cases) {
        TriangleSoup s;
        s.AddQuad({-10, 0, -4}, {-10, 0, 4}, {0, 0, 4}, {0, 0, -4});
        // For a sheer step this is 0, so the two floors meet at x = 0 and differ only in height.
        const float x1 = c.rampRun;
        if (c.rampRun > 0) s.AddQuad({0, 0, -4}, {0, 0, 4}, {x1, c.rise, 4}, {x1, c.rise, -4});
        s.AddQuad({x1, c.rise, -4}, {x1, c.rise, 4}, {x1 + 10, c.rise, 4}, {x1 + 10, c.rise, -4});
        NavMeshBuildSettings settings;
        settings.agentMaxSlope = c.maxSlope;
        settings.agentClimb = c.climb;
        NavMesh mesh;
        std::string error;
        ASSERT_TRUE(Build(mesh, s, settings, &error)) << c.what << ": " << error;
        NavMeshPath path;
        // Succeeds even where the agent cannot cross: the path is then partial, and only its
        // status and last corner tell the difference.
        ASSERT_TRUE(mesh.CalculatePath({-6, 0, 0}, {x1 + 6, c.rise, 0}, path)) << c.what;
        EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, c.crosses) << c.what;
        ASSERT_FALSE(path.corners.empty());
        // A blocked path ends near the first floor's edge at x = 0. The tolerance of 1 takes in
        // the agent radius kept from that edge.
        EXPECT_NEAR(path.corners.back().x, c.crosses ? x1 + 6 : 0, 1.0f) << c.what;
    }
}

TEST(NavMeshQuery, SamplePositionFindsTheNearestPointWithinTheDistanceOnly) {
    NavMesh mesh;
    ASSERT_TRUE(Build(mesh, Floor(10, Winding::Down)));
    NavMeshHit hit;
    // Straight above: the distance is the height.
    ASSERT_TRUE(mesh.SamplePosition({1, 3, 2}, 3.5f, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.distance, 3, 0.1f);
    EXPECT_NEAR(hit.position.x, 1, 1e-3f);
    EXPECT_NEAR(hit.position.z, 2, 1e-3f);
    // Beside the floor: the nearest point is on the mesh's edge.
    ASSERT_TRUE(mesh.SamplePosition({8, 0, 0}, 4, hit));
    // The floor ends at 5 and the mesh at 4.5, so the point at 8 is 3.5 away: within 4 here, out
    // of reach of the 3 tried below.
    EXPECT_NEAR(hit.position.x, 4.5f, mesh.Stats().cellSize + 1e-3f);
    EXPECT_NEAR(hit.position.z, 0, 1e-3f);
    // Out of reach, or a bad query: no hit, and the hit is cleared.
    EXPECT_FALSE(mesh.SamplePosition({1, 3, 2}, 2.5f, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(mesh.SamplePosition({8, 0, 0}, 3, hit));
    // A negative distance or an infinite coordinate counts as a miss, not as an unlimited search.
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, -1, hit));
    EXPECT_FALSE(mesh.SamplePosition({0, std::numeric_limits<float>::infinity(), 0}, 1, hit));
}

// A 20 x 20 floor cut by a wall along z = 0 from x = -10 to x = 6, leaving a gap at the +x end.
TriangleSoup WallWithGap() {
    TriangleSoup s;
    s.AddBox({0, -0.5f, 0}, {20, 1, 20});
    // The wall is one unit thick around z = 0. The gap from 6 to 10 loses a radius at both ends,
    // leaving 6.5 to 9.5 to walk through.
    s.AddBox({-2, 1, 0}, {16, 2, 1});
    return s;
}

TEST(NavMeshQuery, PathGoesRoundAWallKeepingTheAgentRadius) {
    NavMesh mesh;
    ASSERT_TRUE(Build(mesh, WallWithGap()));
    NavMeshPath path;
    ASSERT_TRUE(mesh.CalculatePath({-5, 0, -5}, {-5, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, two turns at the wall's end and the goal make four corners at least.
    ASSERT_GE(path.corners.size(), 4u);
    EXPECT_NEAR(path.corners.front().x, -5, 1e-3f);
    EXPECT_NEAR(path.corners.back().z, 5, 1e-3f);
    // Round the wall's end, an agent radius past x = 6: (-5,-5) (6.5,-1) (6.5,1) (-5,5).
    EXPECT_NEAR(path.Length(), 2 * std::sqrt(11.5f * 11.5f + 4 * 4) + 2, 0.3f);
    for (const Vec3& c : path.corners) {
        // The strip is the wall's half thickness plus the radius, less 0.05 of slack. A corner
        // inside it must lie in the gap, past about x = 6.3.
        const bool besideWall = std::fabs(c.z) < 0.5f + 0.5f - 0.05f;
        if (besideWall) {
            EXPECT_GT(c.x, 6 + 0.5f - 0.2f) << c.x << ", " << c.z;
        }
    }
}

TEST(NavMeshQuery, PathToAnUnreachableIslandIsPartial) {
    TriangleSoup s = Floor(10, Winding::Up);
    TriangleSoup island = Floor(4, Winding::Up);
    for (Vec3& v : island.vertices) v.x += 20;
    // Taken before the island's vertices are appended: the floor has four, so the island's index 0
    // becomes 4.
    const int base = static_cast<int>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), island.vertices.begin(), island.vertices.end());
    for (int i : island.indices) s.indices.push_back(base + i);
    NavMesh mesh;
    ASSERT_TRUE(Build(mesh, s));
    NavMeshPath path;
    // The island spans 18 to 22, so the goal itself is on the mesh and the call succeeds; the path
    // stops at the first floor's nearest edge.
    ASSERT_TRUE(mesh.CalculatePath({0, 0, 0}, {20, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners.back().x, 4.5f, mesh.Stats().cellSize + 1e-3f);
    // Off the mesh at either end: no path at all.
    EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {50, 0, 0}, path));
    // The path still held the partial result, so these lines also show that a failed call
    // overwrites it.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshQuery, RaycastStopsAtTheWallAndPassesOpenFloor) {
    NavMesh mesh;
    ASSERT_TRUE(Build(mesh, WallWithGap()));
    NavMeshHit hit;
    // False means nothing was in the way, and the hit then carries the end point of the ray.
    EXPECT_FALSE(mesh.Raycast({-5, 0, -5}, {5, 0, -5}, hit));
    EXPECT_NEAR(hit.position.x, 5, 1e-3f);
    ASSERT_TRUE(mesh.Raycast({-5, 0, -5}, {-5, 0, 5}, hit));
    // The wall's face is at z = -0.5, the mesh ends an agent radius before it.
    EXPECT_NEAR(hit.position.z, -1.0f, mesh.Stats().cellSize + 1e-3f);
    // From z = -5 to the mesh's edge at -1 is 4. The normal checked next points back along -z,
    // towards the start.
    EXPECT_NEAR(hit.distance, 4.0f, mesh.Stats().cellSize + 1e-3f);
    EXPECT_LT(hit.normal.z, -0.9f);
}

TEST(NavMeshBuild, RebuildAndClearChangeTheVersion) {
    NavMesh mesh;
    EXPECT_TRUE(mesh.Empty());
    const auto v0 = mesh.Version();
    ASSERT_TRUE(Build(mesh, Floor(10, Winding::Up)));
    const auto v1 = mesh.Version();
    EXPECT_NE(v0, v1);
    EXPECT_GT(mesh.Stats().buildMs, 0.0f);
    mesh.Clear();
    EXPECT_TRUE(mesh.Empty());
    // Only a change is required: versions are not checked for order, nor is this one compared with
    // v0.
    EXPECT_NE(mesh.Version(), v1);
    EXPECT_EQ(mesh.Stats().polygonCount, 0);
}

}  // namespace
}  // namespace lf
