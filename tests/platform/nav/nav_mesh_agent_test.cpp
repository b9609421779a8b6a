// NavMeshAgent on a world: the module steps agents each frame and they move their objects.
#include "platform/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/triangle_soup.h"
#include "platform/nav/nav_test_frame.h"

namespace lf {
namespace {

using navtest::kDt;

// Gives its agent a destination from Update, as the game's movers do.
class Commander : public Component {
    LF_COMPONENT(Commander, Component)
public:
    Vec3 target{0, 0, 0};
    bool accepted = false;
    void Update() override {
        if (!accepted) accepted = GetComponent<NavMeshAgent>()->SetDestination(target);
    }
};
LF_REGISTER_COMPONENT(Commander)

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav = &world.AddModule<NavModule>();
        TriangleSoup floor;
        floor.AddBox({0, -0.5f, 0}, {30, 1, 30});
        ASSERT_TRUE(nav->Mesh().Build(floor.vertices, floor.indices, {}).Ok());
    }
    NavMeshAgent* MakeAgent(const Vec3& at, float speed = 2) {
        GameObject* o = world.CreateObject("Agent");
        o->transform().SetPosition(at);
        NavMeshAgent* a = o->AddComponent<NavMeshAgent>();
        a->speed = speed;
        return a;
    }
    // Steps frames until the agent rests with its path planned (or `limit` seconds pass).
    float StepUntilResting(NavMeshAgent* a, float limit = 30) {
        float t = 0;
        do {
            world.Step(kDt);
            t += kDt;
        } while (t < limit && (a->pathPending() || glm::length(a->velocity()) > 0));
        return t;
    }
    void StepFor(float seconds) {
        for (float t = 0; t < seconds; t += kDt) world.Step(kDt);
    }

    World world;
    NavModule* nav = nullptr;
};

TEST_F(NavMeshAgentTest, WalksItsObjectToTheDestinationAndFacesTheWay) {
    NavMeshAgent* a = MakeAgent({-5, 0, 0});
    a->baseOffset = 1;
    Transform& t = a->transform();
    EXPECT_EQ(a->remainingDistance(), 0);
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    EXPECT_TRUE(a->pathPending());
    world.Step(kDt);
    EXPECT_FALSE(a->pathPending());  // planned within the frame it was asked for
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), 10, 0.01f);

    StepFor(2);
    EXPECT_NEAR(glm::length(a->velocity()), 2, 1e-3f);
    EXPECT_GT(a->velocity().x, 0);
    EXPECT_NEAR(a->remainingDistance(), 5 - t.Position().x, 1e-3f);
    EXPECT_NEAR(t.Position().y, 1, 0.05f);  // baseOffset above the floor
    // A quarter turn at 120 degrees a second took 0.75 s.
    EXPECT_NEAR(t.EulerAngles().y, 90, 0.01f);

    StepUntilResting(a);
    EXPECT_NEAR(t.Position().x, 5, 1e-3f);
    EXPECT_NEAR(t.Position().z, 0, 1e-3f);
    EXPECT_EQ(glm::length(a->velocity()), 0);
    EXPECT_EQ(a->remainingDistance(), 0);
}

TEST_F(NavMeshAgentTest, ADestinationSetInUpdateIsWalkedTheSameFrame) {
    NavMeshAgent* a = MakeAgent({0, 0, 0});
    Commander* c = a->gameObject().AddComponent<Commander>();
    c->target = {0, 0, 5};
    world.Step(kDt);
    ASSERT_TRUE(c->accepted);
    EXPECT_FALSE(a->pathPending());
    EXPECT_GT(a->transform().Position().z, 0);
    EXPECT_NEAR(a->velocity().z, a->acceleration * kDt, 1e-4f);
}

TEST_F(NavMeshAgentTest, RestsWithinTheStoppingDistance) {
    NavMeshAgent* a = MakeAgent({0, 0, -6});
    a->stoppingDistance = 2.5f;
    ASSERT_TRUE(a->SetDestination({0, 0, 6}));
    StepUntilResting(a);
    EXPECT_LE(a->remainingDistance(), 2.5f + 1e-3f);
    EXPECT_NEAR(a->transform().Position().z, 3.5f, 2e-3f);
    EXPECT_NEAR(a->transform().EulerAngles().y, 0, 0.01f);  // walked along +Z: no turn
}

TEST_F(NavMeshAgentTest, IsStoppedHaltsItUntilCleared) {
    NavMeshAgent* a = MakeAgent({-10, 0, 0}, 4);
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    StepFor(1);
    a->isStopped = true;
    StepFor(4.0f / 8.0f + 2 * kDt);  // braking from 4 m/s at 8 m/s^2
    EXPECT_EQ(glm::length(a->velocity()), 0);
    const Vec3 at = a->transform().Position();
    StepFor(1);
    EXPECT_EQ(a->transform().Position(), at);
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    StepUntilResting(a);
    EXPECT_NEAR(a->transform().Position().x, 10, 1e-3f);
}

TEST_F(NavMeshAgentTest, FailedSetDestinationKeepsTheOldOne) {
    NavMeshAgent* a = MakeAgent({0, 0, 0});
    ASSERT_TRUE(a->SetDestination({4, 0, 4}));
    EXPECT_FALSE(a->SetDestination({200, 0, 0}));
    EXPECT_NEAR(a->destination().x, 4, 1e-3f);
    StepUntilResting(a);
    EXPECT_NEAR(a->transform().Position().x, 4, 1e-3f);
    EXPECT_NEAR(a->transform().Position().z, 4, 1e-3f);
}

TEST_F(NavMeshAgentTest, WarpMovesTheObjectAtOnceAndKeepsTheDestination) {
    NavMeshAgent* a = MakeAgent({-10, 0, -10});
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    StepFor(1);
    ASSERT_TRUE(a->Warp({10, 0.3f, 10}));
    EXPECT_NEAR(a->transform().Position().x, 10, 1e-3f);
    EXPECT_NEAR(a->transform().Position().y, 0, 0.1f);  // stood on the mesh
    EXPECT_EQ(glm::length(a->velocity()), 0);
    // No mesh there: nothing moves.
    const Vec3 at = a->transform().Position();
    EXPECT_FALSE(a->Warp({100, 0, 0}));
    EXPECT_EQ(a->transform().Position(), at);
    StepUntilResting(a);
    EXPECT_NEAR(a->transform().Position().x, 10, 1e-3f);
    EXPECT_NEAR(a->transform().Position().z, -10, 1e-3f);
}

TEST_F(NavMeshAgentTest, ReattachesWhereSomethingElseMovedIt) {
    NavMeshAgent* a = MakeAgent({-10, 0, 0});
    Transform& t = a->transform();
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    StepFor(1);
    // Knocked aside: it walks on from where it landed, not from where it was.
    t.SetPosition({0, 0, 8});
    world.Step(kDt);
    EXPECT_NEAR(t.Position().z, 8, 0.1f);
    EXPECT_LT(a->velocity().z, 0.01f);
    StepUntilResting(a);
    EXPECT_NEAR(t.Position().x, 10, 1e-3f);
    EXPECT_NEAR(t.Position().z, 0, 1e-3f);

    // Thrown off the arena: off the mesh, the object is left alone.
    t.SetPosition({0, -30, 0});
    StepFor(0.5f);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(t.Position(), Vec3(0, -30, 0));
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    // Put back on the floor: on the mesh again and walking.
    t.SetPosition({-3, 0, -3});
    world.Step(kDt);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({-3, 0, 3}));
    StepUntilResting(a);
    EXPECT_NEAR(t.Position().z, 3, 1e-3f);
}

TEST_F(NavMeshAgentTest, ARestingAgentLeavesItsObjectWhereOthersPutIt) {
    NavMeshAgent* a = MakeAgent({0, 0, 0});
    StepFor(0.2f);
    // Lifted by a whip, say: a resting agent must not pull it back onto the floor.
    for (int i = 0; i < 30; ++i) {
        a->transform().SetPosition({1, 0.5f + 0.05f * static_cast<float>(i), 1});
        world.Step(kDt);
        EXPECT_EQ(a->transform().Position(), Vec3(1, 0.5f + 0.05f * static_cast<float>(i), 1));
    }
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, AgentsSentToOneSpotEndApart) {
    NavMeshAgent* a = MakeAgent({-6, 0, 0});
    NavMeshAgent* b = MakeAgent({10, 0, 0});
    NavMeshAgent* c = MakeAgent({0, 0, 14});
    for (NavMeshAgent* x : {a, b, c}) ASSERT_TRUE(x->SetDestination({0, 0, 0}));
    StepFor(10);
    const Vec3 pa = a->transform().Position(), pb = b->transform().Position(), pc = c->transform().Position();
    const float r2 = a->radius * 2;
    EXPECT_GE(glm::length(pa - pb), r2 - 0.01f);
    EXPECT_GE(glm::length(pa - pc), r2 - 0.01f);
    EXPECT_GE(glm::length(pb - pc), r2 - 0.01f);
    // The first there, resting, holds the spot; the others press on beside it.
    EXPECT_LT(glm::length(Vec2(pa.x, pa.z)), 0.01f);
    EXPECT_LT(glm::length(Vec2(pb.x, pb.z)), r2 + 0.1f);
}

TEST_F(NavMeshAgentTest, DisabledAgentStaysPutAndForgetsItsPath) {
    NavMeshAgent* a = MakeAgent({0, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    StepFor(0.5f);
    a->SetEnabled(false);
    const Vec3 at = a->transform().Position();
    StepFor(0.5f);
    EXPECT_EQ(a->transform().Position(), at);
    EXPECT_FALSE(a->SetDestination({5, 0, 5}));
    a->SetEnabled(true);
    StepFor(0.5f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->transform().Position(), at);
}

}  // namespace
}  // namespace lf
