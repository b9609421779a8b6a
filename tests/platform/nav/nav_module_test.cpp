// The navigation module on loaded scenes: which colliders become floor, the scene's settings,
// and agents walking in a scene loaded from a file.
#include "platform/nav/nav_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/scene_dump.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_test_frame.h"
#include "support/contract_check.h"

namespace lf {
namespace {

using navtest::kDt;

// Runs the navigation module inside a real World on scenes read from the test data folder. Loading
// a scene gives the module its mesh. A test then steps the world so agents start, gives them
// destinations and steps on until they arrive. The module is added and the log sink diverted
// before any load, so error lines logged during a mesh build land in the error list the tests
// check.
class NavModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav = &world.AddModule<NavModule>();
        previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    // The installed sink captures this fixture and writes into its error list. That list is
    // destroyed before the world, as members go in reverse order, so the old sink must be back
    // before teardown of the members begins.
    void TearDown() override { Log::SetSink(previousSink); }
    // A failed load records its message here and returns false, so the caller's ASSERT_TRUE can
    // end the test; ASSERT macros cannot be used in a function that returns a value.
    bool Load(const char* file) {
        const Result<> loaded = world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/nav/" + file, 1);
        EXPECT_TRUE(loaded.Ok()) << loaded.Message();
        return loaded.Ok();
    }
    // Looked up afresh on each call, since loading a scene or destroying the object would leave a
    // kept pointer dangling. The scene must hold an object of this name.
    NavMeshAgent* Walker() { return world.Find("Walker")->GetComponent<NavMeshAgent>(); }
    bool OnMesh(const Vec3& p, float within) {
        NavMeshHit hit;
        return nav->Mesh().SamplePosition(p, within, hit);
    }

    World world;
    NavModule* nav = nullptr;
    Log::Sink previousSink;
    std::vector<std::string> errors;
};

TEST_F(NavModuleTest, SceneLoadBuildsFromStaticGroundCollidersOnly) {
    ASSERT_TRUE(Load("arena.json"));
    // On an empty mesh the probes below that expect nothing would pass for the wrong reason, so
    // stop here.
    ASSERT_FALSE(nav->Mesh().Empty());
    EXPECT_GT(nav->Stats().polygonCount, 0);
    EXPECT_LT(nav->Stats().buildMs, 100.0f);
    EXPECT_TRUE(errors.empty());
    // The scene's NavMeshSettings: an agent radius of 1 keeps the mesh 1 m inside the floor.
    NavMeshHit hit;
    // The probe lies 2 m beyond the expected edge, within its reach of 3, so it snaps to that
    // edge: floor end 15 minus radius 1 gives 14.
    ASSERT_TRUE(nav->Mesh().SamplePosition({16, 0, 3}, 3, hit));
    EXPECT_NEAR(hit.position.x, 14, nav->Stats().cellSize + 1e-3f);

    struct Probe {
        const char* what;
        Vec3 at;
        float within;
        bool found;
    };
    // Probes raised to y 1 reach only 0.5, so the floor near y 0 cannot answer for them.
    const std::vector<Probe> probes = {
        {"floor", {0, 0, 0}, 0.1f, true},
        {"separate Ground object", {20, 0, 0}, 0.1f, true},
        {"its untagged child is no floor", {20, 1, 0}, 0.5f, false},
        {"floor runs under a body's collider", {-8, 0, -8}, 0.1f, true},
        {"a body's collider is no floor", {-8, 1, -8}, 0.5f, false},
        {"a trigger is no floor", {8, 1, 8}, 0.5f, false},
        {"an inactive object is no floor", {0, 0, -25}, 1.0f, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(OnMesh(p.at, p.within), p.found) << p.what;
}

TEST_F(NavModuleTest, AgentOfTheSceneWalksWithItsSceneFields) {
    ASSERT_TRUE(Load("arena.json"));
    NavMeshAgent* walker = Walker();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->speed, 3);
    world.Step(kDt);  // starts
    ASSERT_TRUE(walker->SetDestination({10, 0, 0}));
    float t = 0;
    float top = 0;
    // The step comes before the test because the agent may still have zero velocity right after
    // its order. The 20 s limit ends the loop if it never stops.
    do {
        world.Step(kDt);
        t += kDt;
        top = std::max(top, glm::length(walker->velocity()));
    } while (t < 20 && glm::length(walker->velocity()) > 0);
    const Vec3 p = walker->transform().Position();
    EXPECT_NEAR(p.x, 9.5f, 2e-3f);  // stoppingDistance 0.5
    EXPECT_NEAR(p.y, 1, 0.05f);     // baseOffset 1
    EXPECT_NEAR(top, 3, 1e-3f);
    EXPECT_LE(walker->remainingDistance(), 0.5f + 1e-3f);
    // The dump shows what the game sees of the agent.
    const nlohmann::json dumped = DumpObject(*world.Find("Walker"));
    const nlohmann::json& fields = dumped["components"][0]["fields"];
    EXPECT_EQ(dumped["components"][0]["type"], "NavMeshAgent");
    EXPECT_EQ(fields["stoppingDistance"], 0.5);
    EXPECT_EQ(fields["isOnNavMesh"], true);
    EXPECT_NEAR(fields["destination"][0].get<float>(), 10, 1e-3f);
    EXPECT_NEAR(fields["remainingDistance"].get<float>(), walker->remainingDistance(), 1e-6f);
}

TEST_F(NavModuleTest, SceneWithoutGroundLeavesNoMeshQuietly) {
    ASSERT_TRUE(Load("arena.json"));
    const auto built = nav->Mesh().Version();
    ASSERT_TRUE(Load("no_ground.json"));
    EXPECT_TRUE(nav->Mesh().Empty());
    EXPECT_NE(nav->Mesh().Version(), built);
    EXPECT_TRUE(errors.empty());
    world.Step(kDt);
    EXPECT_FALSE(Walker()->isOnNavMesh());
    EXPECT_FALSE(Walker()->SetDestination({1, 0, 1}));
    // Back to a level: the new scene's agent finds the new mesh.
    ASSERT_TRUE(Load("arena.json"));
    world.Step(kDt);
    EXPECT_TRUE(Walker()->SetDestination({-10, 0, 5}));
    // 300 steps are 5 s, time for up to 15 m at speed 3; the stop at z 4.5 is the target's 5 less
    // the stopping distance 0.5.
    for (int i = 0; i < 300; ++i) world.Step(kDt);
    EXPECT_NEAR(Walker()->transform().Position().z, 4.5f, 2e-3f);
}

TEST_F(NavModuleTest, AGoneAgentsStaleHandleReachesNotTheAgentThatTookItsSlot) {
    ASSERT_TRUE(Load("arena.json"));
    world.Step(kDt);
    const NavAgentHandle walker = Walker()->Handle();
    ASSERT_FALSE(walker.IsNull());
    EXPECT_EQ(nav->Agent(walker), Walker());
    world.DestroyImmediate(world.Find("Walker"));
    EXPECT_EQ(nav->AgentCount(), 0);

    GameObject* runnerObject = world.CreateObject("Runner");
    runnerObject->transform().SetPosition({0, 1, 0});
    NavMeshAgent* runner = runnerObject->AddComponent<NavMeshAgent>();
    runner->baseOffset = 1;
    // Without the same index, the stale lookup below would not show that a reused slot is told
    // apart.
    ASSERT_EQ(runner->Handle().index, walker.index);  // the freed slot was taken
    ASSERT_NE(runner->Handle(), walker);
    world.Step(kDt);
    ASSERT_TRUE(runner->SetDestination({6, 0, 0}));

    test::ExpectContractReport([&] { EXPECT_EQ(nav->Agent(walker), nullptr); },
                               "Navigation: Agent: a stale agent handle of 'Walker', which is gone");
    EXPECT_EQ(nav->Agent(runner->Handle()), runner);
    EXPECT_EQ(nav->AgentCount(), 1);
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    EXPECT_GT(runnerObject->transform().Position().x, 3.0f);  // still stepped: it walks
    // Disabled, it leaves, and its own handle goes stale too.
    const NavAgentHandle runnerHandle = runner->Handle();
    // The handle was copied first because the component's own becomes null once it is disabled.
    runner->SetEnabled(false);
    EXPECT_TRUE(runner->Handle().IsNull());
    test::ExpectContractReport([&] { EXPECT_EQ(nav->Agent(runnerHandle), nullptr); },
                               "Navigation: Agent: a stale agent handle of 'Runner', which is gone");
}

}  // namespace
}  // namespace lf
