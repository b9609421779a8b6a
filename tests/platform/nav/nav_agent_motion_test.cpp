#include "platform/nav/nav_agent_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_steering.h"
#include "platform/nav/triangle_soup.h"
#include "platform/nav/nav_test_frame.h"

namespace lf {
namespace {

using navtest::kDt;

class NavAgentMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TriangleSoup s;
        s.AddBox({0, -0.5f, 0}, {30, 1, 30});
        ASSERT_TRUE(mesh.Build(s.vertices, s.indices, {}).Ok());
        params.speed = 2;
        params.acceleration = 8;
    }
    // Steps until the agent comes to rest with its path planned, or `limit` seconds pass.
    // Returns the time taken.
    float WalkUntilResting(float limit = 30) {
        float t = 0;
        do {
            agent.Step(kDt, params, stopped);
            t += kDt;
        } while (t < limit && (agent.PathPending() || glm::length(agent.Velocity()) > 0));
        return t;
    }

    NavMesh mesh;
    NavAgentMotion agent;
    NavAgentParams params;
    bool stopped = false;
};

TEST_F(NavAgentMotionTest, WalksToItsDestinationAtItsSpeedAndStopsOnIt) {
    ASSERT_TRUE(agent.Attach(mesh, {-5, 0.3f, 0}));
    EXPECT_NEAR(agent.Position().y, 0, 0.1f);
    EXPECT_EQ(agent.RemainingDistance(), 0);  // no destination yet: already there
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent.PathPending());

    agent.Step(kDt, params, false);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    // The first step gains acceleration x frame time and no more.
    EXPECT_NEAR(agent.Velocity().x, params.acceleration * kDt, 1e-4f);

    float t = kDt;
    float previous = agent.RemainingDistance();
    float topSpeed = 0;
    while (t < 20 && glm::length(agent.Velocity()) > 0) {
        agent.Step(kDt, params, false);
        t += kDt;
        EXPECT_LE(agent.RemainingDistance(), previous + 1e-5f);
        EXPECT_NEAR(agent.RemainingDistance(), glm::length(agent.Destination() - agent.Position()), 1e-3f);
        previous = agent.RemainingDistance();
        topSpeed = std::max(topSpeed, glm::length(agent.Velocity()));
        EXPECT_GE(agent.Velocity().x, 0);
    }
    EXPECT_NEAR(topSpeed, params.speed, 1e-3f);
    EXPECT_NEAR(agent.Position().x, 5, 1e-3f);
    EXPECT_NEAR(agent.Position().z, 0, 1e-3f);
    EXPECT_EQ(agent.RemainingDistance(), 0);
    // Ten metres at 2 m/s, plus v / a for speeding up and braking at 8 m/s^2.
    EXPECT_NEAR(t, 10.0f / 2.0f + 2.0f / 8.0f, 3 * kDt);
}

TEST_F(NavAgentMotionTest, ComesToRestAtTheStoppingDistance) {
    for (float stopping : {0.0f, 0.5f, 1.5f, 4.0f}) {
        params.stoppingDistance = stopping;
        ASSERT_TRUE(agent.Attach(mesh, {-5, 0, 2}));
        ASSERT_TRUE(agent.SetDestination({4, 0, 2}));
        WalkUntilResting();
        EXPECT_LE(agent.RemainingDistance(), stopping + 1e-3f) << stopping;
        EXPECT_GE(agent.RemainingDistance(), stopping - 2e-3f) << stopping;
        EXPECT_NEAR(agent.Position().x, 4 - stopping, 2e-3f) << stopping;
        // Resting stays resting.
        const Vec3 at = agent.Position();
        for (int i = 0; i < 30; ++i) agent.Step(kDt, params, false);
        EXPECT_EQ(agent.Position(), at) << stopping;
    }
    // A destination already within the stopping distance: planned, but no step taken.
    params.stoppingDistance = 3;
    ASSERT_TRUE(agent.SetDestination(agent.Position() + Vec3(2, 0, 0)));
    agent.Step(kDt, params, false);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_NEAR(agent.RemainingDistance(), 2, 1e-3f);
    EXPECT_EQ(glm::length(agent.Velocity()), 0);
}

TEST_F(NavAgentMotionTest, StoppedBrakesToRestAndKeepsThePath) {
    params.speed = 4;
    ASSERT_TRUE(agent.Attach(mesh, {-10, 0, 0}));
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    for (int i = 0; i < 120; ++i) agent.Step(kDt, params, false);
    ASSERT_NEAR(glm::length(agent.Velocity()), 4, 1e-3f);

    const float brakeTime = 4.0f / 8.0f;
    float t = 0;
    while (glm::length(agent.Velocity()) > 0 && t < 5) {
        agent.Step(kDt, params, true);
        t += kDt;
    }
    EXPECT_NEAR(t, brakeTime, 2 * kDt);
    const Vec3 at = agent.Position();
    for (int i = 0; i < 60; ++i) agent.Step(kDt, params, true);
    EXPECT_EQ(agent.Position(), at);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 10 - at.x, 1e-3f);
    // Pushed back while at rest, it counts the way from where it was pushed, and keeps counting so.
    agent.Nudge({-1, 0, 0});
    for (int i = 0; i < 3; ++i) agent.Step(kDt, params, true);
    EXPECT_NEAR(agent.RemainingDistance(), 11 - at.x, 1e-3f);

    WalkUntilResting();
    EXPECT_NEAR(agent.Position().x, 10, 1e-3f);
}

TEST_F(NavAgentMotionTest, FailedSetDestinationKeepsTheOldOne) {
    ASSERT_TRUE(agent.Attach(mesh, {0, 0, 0}));
    ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
    agent.Step(kDt, params, false);
    EXPECT_FALSE(agent.SetDestination({100, 0, 0}));  // no mesh near
    EXPECT_FALSE(agent.SetDestination({0, 40, 0}));   // high above the floor
    EXPECT_FALSE(agent.PathPending());
    EXPECT_NEAR(agent.Destination().x, 6, 1e-3f);
    WalkUntilResting();
    EXPECT_NEAR(agent.Position().x, 6, 1e-3f);
    EXPECT_NEAR(agent.Position().z, 6, 1e-3f);
    // Just off the mesh's edge counts: the destination is the nearest mesh point.
    ASSERT_TRUE(agent.SetDestination({15.2f, 0, 0}));
    EXPECT_NEAR(agent.Destination().x, 14.5f, mesh.Stats().cellSize + 1e-3f);
}

TEST_F(NavAgentMotionTest, AttachOffTheMeshLeavesTheAgentInert) {
    EXPECT_FALSE(agent.Attach(mesh, {0, -20, 0}));
    EXPECT_FALSE(agent.IsOnMesh());
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
    agent.Step(kDt, params, false);
    EXPECT_EQ(glm::length(agent.Velocity()), 0);
    // An empty or rebuilt mesh asks for attaching again.
    ASSERT_TRUE(agent.Attach(mesh, {0, 0, 0}));
    EXPECT_FALSE(agent.NeedsAttach());
    mesh.Clear();
    EXPECT_TRUE(agent.NeedsAttach());
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
}

TEST_F(NavAgentMotionTest, AttachingElsewhereReplansToTheSameDestination) {
    ASSERT_TRUE(agent.Attach(mesh, {-8, 0, -8}));
    ASSERT_TRUE(agent.SetDestination({8, 0, 8}));
    for (int i = 0; i < 60; ++i) agent.Step(kDt, params, false);
    // Something else moved it (a warp, or a push): it stands where it was put, at rest.
    ASSERT_TRUE(agent.Attach(mesh, {8, 0.2f, -8}));
    EXPECT_NEAR(agent.Position().x, 8, 1e-3f);
    EXPECT_NEAR(agent.Position().z, -8, 1e-3f);
    EXPECT_EQ(glm::length(agent.Velocity()), 0);
    EXPECT_TRUE(agent.PathPending());
    WalkUntilResting();
    EXPECT_NEAR(agent.Position().x, 8, 1e-3f);
    EXPECT_NEAR(agent.Position().z, 8, 1e-3f);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0);
}

TEST(NavAgentMotion, WalksRoundAWallWithoutEnteringIt) {
    TriangleSoup s;
    s.AddBox({0, -0.5f, 0}, {20, 1, 20});
    s.AddBox({-2, 1, 0}, {16, 2, 1});  // wall along z = 0 from x = -10 to 6
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(s.vertices, s.indices, {}).Ok());
    NavAgentMotion agent;
    NavAgentParams params;
    ASSERT_TRUE(agent.Attach(mesh, {-5, 0, -5}));
    ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));
    agent.Step(kDt, params, false);
    const float pathLength = agent.RemainingDistance();
    EXPECT_GT(pathLength, 26.0f);  // round the wall's end at x = 6.5
    float walked = 0;
    float t = 0;
    while (t < 30 && (glm::length(agent.Velocity()) > 0 || t < 1)) {
        const Vec3 before = agent.Position();
        agent.Step(kDt, params, false);
        walked += glm::length(agent.Position() - before);
        t += kDt;
        const Vec3 p = agent.Position();
        const bool inWallFootprint = p.x < 6 + 0.5f - 0.2f && std::fabs(p.z) < 0.5f + 0.5f - 0.2f;
        EXPECT_FALSE(inWallFootprint) << p.x << ", " << p.z;
    }
    EXPECT_NEAR(agent.Position().z, 5, 1e-3f);
    EXPECT_NEAR(agent.Position().x, -5, 1e-3f);
    // Turning at a corner takes time at a limited acceleration: a little is walked wide.
    EXPECT_GT(walked, pathLength - 1e-3f);
    EXPECT_LT(walked, pathLength * 1.04f);
}

TEST(NavSteering, TurnsTheShortWayRoundAtTheLimitedRate) {
    struct Turn {
        float from, to, max, expected;
    };
    const std::vector<Turn> cases = {
        {350, 10, 5, 355},   // across 0/360, clockwise
        {10, 350, 5, 5},     // across 0/360, anticlockwise
        {0, 170, 200, 170},  // reaches the target when within the limit
        {0, 190, 20, -20},   // 190 is 170 the other way
        {90, 90, 10, 90},
    };
    for (const Turn& c : cases) EXPECT_NEAR(nav::TurnTowards(c.from, c.to, c.max), c.expected, 1e-4f) << c.from << " -> " << c.to;
    EXPECT_NEAR(nav::YawOf({1, 0, 0}), 90, 1e-4f);   // +X is a quarter turn clockwise from +Z
    EXPECT_NEAR(nav::YawOf({0, 0, -1}), 180, 1e-4f);
}

}  // namespace
}  // namespace lf
