// The Bullet-facing layer on its own: pair diffs, the layer table, surfaces, the pose guard.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/physics/bullet_world.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/pair_tracker.h"
#include "platform/physics/world_triangles.h"
#include "support/log_capture.h"

namespace lf {
namespace {

using PairKeys = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Drops the payloads but keeps the tracker's own order, so comparing the result checks the sorting
// as well as the contents.
PairKeys KeysOf(const std::vector<ColliderPair>& pairs) {
    PairKeys k;
    for (const ColliderPair& p : pairs) k.emplace_back(p.a, p.b);
    return k;
}

TEST(PairTracker, ReportsBeginningsAndEndingsSortedByIdsWhateverOrderPairsArriveIn) {
    struct StepCase {
        PairKeys found;  // as the narrow phase lists them, either way round, duplicates included
        PairKeys began;
        PairKeys ended;
    };
    // One tracker runs through all rows, so each row is judged against the one before and their
    // order matters. In the first, (7, 3) and (3, 7) are one pair and come out once as (3, 7). In
    // the third, (1, 9) was there before and is in neither list, (2, 4) and (2, 5) begin, and (3,
    // 7) ends because it was not found again.
    const std::vector<StepCase> steps = {
        {{{7, 3}, {1, 9}, {3, 7}}, {{1, 9}, {3, 7}}, {}},
        {{{3, 7}, {1, 9}}, {}, {}},                        // resting: nothing new
        {{{9, 1}, {2, 5}, {4, 2}}, {{2, 4}, {2, 5}}, {{3, 7}}},
        {{}, {}, {{1, 9}, {2, 4}, {2, 5}}},
        {{{3, 7}}, {{3, 7}}, {}},                          // a pair that meets again begins again
    };
    PairTracker t;
    for (size_t i = 0; i < steps.size(); ++i) {
        t.BeginStep();
        int payload = 0;
        for (auto [x, y] : steps[i].found) t.Add(x, y, payload++);
        t.EndStep();
        EXPECT_EQ(KeysOf(t.Began()), steps[i].began) << "step " << i;
        EXPECT_EQ(KeysOf(t.Ended()), steps[i].ended) << "step " << i;
    }
}

TEST(PairTracker, APairsFirstContactDataIsKeptAndAForgottenColliderEndsNothing) {
    PairTracker t;
    t.BeginStep();
    t.Add(5, 2, 10);
    // The same pair the other way round: it adds no second beginning, and its 11 does not replace
    // the 10.
    t.Add(2, 5, 11);
    t.EndStep();
    ASSERT_EQ(t.Began().size(), 1u);
    EXPECT_EQ(t.Began()[0].payload, 10);
    // Without this, the empty step below would list (2, 5) as ended, as the emptied step of the
    // test above does for its pairs.
    t.Forget(5);  // it left the world
    t.BeginStep();
    t.EndStep();
    EXPECT_TRUE(t.Ended().empty());
}

// The layer names of a project document, as the world reads them.
LayerTable NamesOf(const nlohmann::json& project) {
    LayerTable names;
    // EXPECT and not ASSERT, because a gtest ASSERT can only leave a function that returns void.
    const Result<> loaded = names.Load(project, "project.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.Message();
    return names;
}

TEST(LayerMatrix, ReadsIgnoredPairsByNameAndNamesWhatIsWrong) {
    LayerMatrix m;
    const auto project = nlohmann::json::parse(R"({"layers": ["Default", "Ground", "Ragdoll"],
        "physics": {"ignore": [["Ragdoll", "Ragdoll"], ["Ground", "Ragdoll"]]}})");
    const LayerTable names = NamesOf(project);
    ASSERT_TRUE(m.Load(project, names, "project.json").Ok());
    // A layer's index is its place in the array: Default 0, Ground 1, Ragdoll 2.
    EXPECT_TRUE(m.Collides(0, 2));
    EXPECT_FALSE(m.Collides(2, 2));
    EXPECT_FALSE(m.Collides(2, 1));
    // The file lists Ground with Ragdoll once; the ban must hold whichever of the two is asked
    // first.
    EXPECT_FALSE(m.Collides(1, 2));
    // A set bit is a layer that Ragdoll meets. The two ignored pairs clear bits 1 and 2, and the
    // bits of unnamed layers stay set.
    EXPECT_EQ(m.CollisionMask(2), ~0u & ~(1u << 1) & ~(1u << 2));
    // Ground is bit 1, so the result stays 2 only if the unknown name adds no bit of its own.
    EXPECT_EQ(names.MaskOf("Ground") | names.MaskOf("Nope"), 1 << 1);

    struct Bad {
        const char* json;
        const char* says;
    };
    const LayerTable justA = NamesOf(nlohmann::json::parse(R"({"layers": ["A"]})"));
    for (const Bad& b : {Bad{R"({"layers": ["A"], "physics": {"ignore": [["A", "B"]]}})", "unknown layer \"B\""},
                         Bad{R"({"layers": ["A"], "physics": {"ignore": [["A"]]}})", "physics.ignore[0]"},
                         Bad{R"({"layers": ["A"], "physics": []})", "physics: must be an object"},
                         Bad{R"(["A"])", "not a JSON object"}}) {
        LayerMatrix keep;
        // Set before the load, so that a refused load which had already reset the matrix would be
        // noticed.
        keep.SetCollides(0, 0, false);
        const Result<> loaded = keep.Load(nlohmann::json::parse(b.json), justA, "project.json");
        ASSERT_FALSE(loaded.Ok()) << b.json;
        const std::string error = loaded.Message();
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(loaded.Error().file, "project.json");
        EXPECT_FALSE(keep.Collides(0, 0));  // a bad file changes nothing
    }
    // The names themselves are the layer table's to check.
    LayerTable names2;
    const Result<> refused = names2.Load(nlohmann::json::parse(R"({"layers": "A"})"), "project.json");
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().file, "project.json");
    EXPECT_NE(refused.Message().find("\"layers\" array"), std::string::npos) << refused.Message();
}

TEST(LayerMatrix, TheProjectFileLoads) {
    World world;  // reads assets/project.json
    // Stops the test here, since the pointer is dereferenced below.
    ASSERT_NE(world.ProjectSettings(), nullptr);
    LayerMatrix m;
    ASSERT_TRUE(m.Load(*world.ProjectSettings(), world.Layers(), "project.json").Ok());
    EXPECT_GE(world.Layers().IndexOf("Grabable"), 0);
}

// Every triangle faces away from the solid's centre, and together they cover its surface.
void ExpectOutwardSurface(const std::vector<Vec3>& v, const std::vector<int>& idx, const Vec3& centre,
                          float area, float tolerance) {
    // Guards the reads of idx[i + 2] below. On failure it leaves this helper only; the calling
    // test goes on.
    ASSERT_EQ(idx.size() % 3, 0u);
    float total = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
                   c = v[static_cast<size_t>(idx[i + 2])];
        // Its direction follows the winding and its length is twice the triangle's area, hence the
        // half below. Comparing it with the line from the centre to the triangle's middle works
        // because the solids passed in are convex.
        const Vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
        total += glm::length(n) * 0.5f;
    }
    EXPECT_NEAR(total, area, tolerance);
}

TEST(WorldTriangles, PrimitivesAreWoundOutward) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    const Mat4 turned = glm::translate(glm::mat4(1), Vec3(1, 2, 3)) * glm::mat4_cast(math::Euler({10, 30, 50}));
    // The sizes are half extents: the sides are 2, 4 and 6, so the area is 2 * (8 + 24 + 12) = 88,
    // the same as 8 * (2 + 6 + 3). Six faces of two triangles give the 36 indices.
    AppendBoxTriangles(turned, {1, 2, 3}, v, idx);
    EXPECT_EQ(idx.size(), 36u);
    ExpectOutwardSurface(v, idx, {1, 2, 3}, 8 * (2 + 6 + 3), 1e-3f);

    v.clear();
    idx.clear();
    AppendSphereTriangles({0, 5, 0}, 2, v, idx);
    // Flat triangles only come near the sphere's area of about 50.3, so a tenth of it is allowed.
    ExpectOutwardSurface(v, idx, {0, 5, 0}, 4 * 3.14159f * 4, 4 * 3.14159f * 4 * 0.1f);

    v.clear();
    idx.clear();
    AppendCapsuleTriangles({0, 0, 0}, math::Euler({0, 0, 90}), 0.5f, 3, 1, v, idx);
    // The height of 3 includes the caps: with radius 0.5 a cylinder of length 2 is left. The caps
    // add about 3.14 and the side about 6.28.
    ExpectOutwardSurface(v, idx, {0, 0, 0}, 4 * 3.14159f * 0.25f + 2 * 3.14159f * 0.5f * 2, 0.6f);
    float lowest = 1e9f;  // turned about z by 90: the capsule lies along x
    for (const Vec3& p : v) lowest = std::min(lowest, p.x);
    EXPECT_NEAR(lowest, -1.5f, 1e-3f);
}

TEST(WorldTriangles, AMirroringTransformKeepsMeshTrianglesFacingOut) {
    const std::vector<Vec3> quad = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};  // wound to face +y
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    for (const float sx : {1.0f, -1.0f}) {
        std::vector<Vec3> v;
        std::vector<int> idx;
        // For the first triangle the edges (0, 0, 1) and (1, 0, 1) give a normal with y = 1.
        // Mirrored in x, the second edge is (-1, 0, 1) and y becomes -1, so the winding has to be
        // reversed for the face to stay up.
        AppendMeshTriangles(glm::scale(glm::mat4(1), Vec3(sx, 1, 1)), quad, tris, v, idx);
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vec3 n = glm::cross(v[static_cast<size_t>(idx[i + 1])] - v[static_cast<size_t>(idx[i])],
                                      v[static_cast<size_t>(idx[i + 2])] - v[static_cast<size_t>(idx[i])]);
            EXPECT_GT(n.y, 0) << sx;
        }
    }
}

TEST(BulletWorld, ABodyThatRunsAwayIsCaughtWithEverythingJoinedToItAndNothingElse) {
    test::LogCapture log;
    // A reference, so it also shows the lines logged later in the test.
    const std::vector<std::string>& errors = log.lines;
    BulletWorld w;
    auto ball = [&](const char* name, Vec3 at) {
        BodyDesc d;
        d.name = name;
        d.motion = MotionType::Dynamic;
        d.useGravity = false;
        d.position = at;
        BodyPart p;
        p.shape.kind = ShapeDesc::Kind::Sphere;
        p.shape.radius = 0.2f;
        d.parts.push_back(p);
        return w.CreateBody(d);
    };
    const BodyHandle a = ball("Upper", {0, 5, 0}), b = ball("Lower", {0, 4, 0}), far = ball("Bystander", {10, 5, 0});
    JointDesc j;
    j.body = b;
    j.connected = a;
    // Half a unit above Lower's centre is y = 4.5, midway between the two balls.
    j.anchor = {0, 0.5f, 0};
    ASSERT_NE(w.CreateJoint(j), kNoJoint);
    // The bystander moves, so a guard that stopped every body would be caught by the check of its
    // speed at the end.
    w.SetLinearVelocity(far, {1, 0, 0});
    w.Step(0.02f);
    // At this speed one step of 0.02 would carry the ball 80 units. Both joined balls must instead
    // end near z = 0 with no velocity, each with its own fault and its own logged line.
    w.SetLinearVelocity(a, {0, 0, 4000});  // the joint drags its partner as fast
    w.Step(0.02f);
    ASSERT_EQ(w.Faults().size(), 2u);
    for (BodyHandle h : {a, b}) {
        EXPECT_NEAR(w.GetPose(h).position.z, 0.0f, 1e-4f);
        EXPECT_EQ(w.LinearVelocity(h), Vec3(0));
    }
    EXPECT_NEAR(w.LinearVelocity(far).x, 1.0f, 1e-4f);  // untouched
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Upper"), std::string::npos);
}

}  // namespace
}  // namespace lf
