// The loader: registration, the saved level at launch, reloads, the next-level choice and
// the analytics reports, on tiny scenes (tests/data/flow).
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "flow/loader.h"
#include "platform/core/random.h"
#include "support/succeeded.h"

namespace lf {
namespace {

using testing::FlowData;
using testing::FlowWorld;

class LoaderTest : public ::testing::Test {
protected:
    FlowWorld flow{FlowData("build.json")};
    World& world = flow.world;

    // Opens the loader scene and lets its start run; the level opens at the frame's end.
    void Launch(int frames = 1) {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
        flow.Steps(frames);
    }
};

TEST_F(LoaderTest, FirstLaunchOpensTheFirstLevelAndSurvives) {
    Launch();
    EXPECT_EQ(flow.ActiveIndex(), 1);
    EXPECT_NE(world.Find("Level_a"), nullptr);
    ASSERT_TRUE(Loader::instance);
    // The loader is the single root kept outside the level scenes, which is why it outlives them.
    EXPECT_TRUE(world.PersistentScene().Roots().size() == 1);
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started"}));
    // Later scene loads carry the loader across.
    world.LoadScene(2);
    flow.Steps(1);
    EXPECT_TRUE(Loader::instance);
    // Still the one report from launch: changing scenes does not run the loader's start again.
    EXPECT_EQ(flow.Events().size(), 1u);
}

TEST_F(LoaderTest, SavedSceneIndexOpensThatLevelAndBadOnesOpenLevelOne) {
    // Levels sit at 1 to 3. Index 0 is the loader itself and 4 lies just past the end, so both
    // fall back to 1, as do 99 and -5.
    const std::pair<int, int> cases[] = {{3, 3}, {2, 2}, {0, 1}, {4, 1}, {99, 1}, {-5, 1}};
    for (const auto& [stored, expected] : cases) {
        // A new world for each case keeps the stored index and the surviving loader of one case
        // out of the next.
        FlowWorld f(FlowData("build.json"));
        f.prefs().SetInt("CurrentSceneIndex", stored);
        ASSERT_TRUE(Succeeded(f.world.LoadSceneNow(0)));
        f.Steps(1);
        EXPECT_EQ(f.ActiveIndex(), expected) << "stored " << stored;
    }
}

TEST_F(LoaderTest, WithoutAutoOpenItReportsAndStaysInTheLoaderScene) {
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    // Set between the load and the first step, since the start that reads the flag runs in that
    // step.
    world.Find("Loader")->GetComponent<Loader>()->AutoOpenScene = false;
    flow.Steps(3);
    EXPECT_EQ(flow.ActiveIndex(), 0);
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started"}));
}

TEST_F(LoaderTest, ASecondLoaderRemovesItselfAndDoesNothing) {
    Launch();
    Loader* first = Loader::instance();
    // The loader scene opened again brings a second loader: it goes at once, silently.
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    EXPECT_EQ(Loader::instance(), first);
    flow.Steps(3);
    EXPECT_EQ(Loader::instance(), first);
    EXPECT_EQ(flow.ActiveIndex(), 0);  // it opened nothing
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started"}));
    int loaders = 0;
    // Removed objects are skipped through Alive, so a loader on its way out is not counted.
    for (const auto& o : world.Objects())
        if (o->Alive() && o->GetComponent<Loader>()) ++loaders;
    EXPECT_EQ(loaders, 1);
}

TEST_F(LoaderTest, ASecondLoaderBelowAParentLeavesAtTheFrameEndWithoutStarting) {
    Launch();
    Loader* first = Loader::instance();
    // Opened as index 7, so the check below for 7 shows that the nested loader requested no level
    // of its own.
    ASSERT_TRUE(world.LoadSceneFile(FlowData("nested_loader.json"), 7));
    EXPECT_EQ(Loader::instance(), first);
    GameObject* sibling = world.Find("Services/Sibling");
    ASSERT_NE(sibling, nullptr);
    flow.Steps(1);
    EXPECT_EQ(world.Find("Services/Loader"), nullptr);
    EXPECT_EQ(flow.ActiveIndex(), 7);
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started"}));
}

TEST_F(LoaderTest, ReplayReloadsTheSameSceneAndLeavesTheKeys) {
    flow.prefs().SetInt("CurrentSceneIndex", 2);
    flow.prefs().SetInt("CurrentLevelNumber", 2);
    Launch();
    ASSERT_EQ(flow.ActiveIndex(), 2);
    GameObject* before = world.Find("Level_b");
    Loader::instance()->ReloadScene();
    flow.Steps(1);
    EXPECT_EQ(flow.ActiveIndex(), 2);
    EXPECT_NE(world.Find("Level_b"), nullptr);
    // Only the address is compared: the reload has destroyed the object that before pointed to.
    EXPECT_NE(world.Find("Level_b"), before);
    EXPECT_EQ(flow.prefs().GetInt("CurrentSceneIndex"), 2);
    EXPECT_EQ(flow.prefs().GetInt("CurrentLevelNumber"), 2);
}

// Level number and scene index are separate, because the number goes on rising after the levels
// run out: level 25 can be played in scene 2.
struct NextCase {
    const char* what;
    int levelNumber;
    int activeIndex;
    std::vector<int> allowed;
};

// Below levelCount the next index follows in build order; from level 3 on it is drawn from the
// third level to the last. With three levels that range is just index 3, so the draw has one
// possible result.
TEST_F(LoaderTest, NextSceneIsSavedAndLoadedAndTheNumberAdvances) {
    // firstSceneIndex 1, levelCount 3 in the test build (indices 1..3).
    const NextCase cases[] = {
        {"level 1 in scene 1", 1, 1, {2}},
        {"level 2 in scene 2", 2, 2, {3}},
        {"level 3 = levelCount: only the third level is drawable", 3, 3, {3}},
        {"level 25", 25, 2, {3}},
    };
    for (const auto& c : cases) {
        FlowWorld f(FlowData("build.json"));
        f.prefs().SetInt("CurrentSceneIndex", c.activeIndex);
        f.prefs().SetInt("CurrentLevelNumber", c.levelNumber);
        ASSERT_TRUE(Succeeded(f.world.LoadSceneNow(0)));
        f.Steps(1);
        ASSERT_EQ(f.ActiveIndex(), c.activeIndex) << c.what;
        ASSERT_TRUE(Loader::instance) << c.what;
        // Saves the choice and the raised number but opens nothing; the scene changes only with
        // LoadNextScene and a step.
        Loader::instance()->CalculateNextSceneIndex();
        const int next = Loader::instance()->NextSceneIndex();
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), next), c.allowed.end()) << c.what << ": " << next;
        EXPECT_EQ(f.prefs().GetInt("CurrentSceneIndex"), next) << c.what;
        EXPECT_EQ(f.prefs().GetInt("CurrentLevelNumber"), c.levelNumber + 1) << c.what;
        Loader::instance()->LoadNextScene();
        f.Steps(1);
        EXPECT_EQ(f.ActiveIndex(), next) << c.what;
    }
}

TEST_F(LoaderTest, LoadNextSceneBeforeAnyChoiceOpensLevelOneNotTheLoader) {
    // The saved 3 is what launch opens, but it is not taken as the next choice, so LoadNextScene
    // falls back to 1.
    flow.prefs().SetInt("CurrentSceneIndex", 3);
    Launch();
    Loader::instance()->LoadNextScene();
    flow.Steps(1);
    EXPECT_EQ(flow.ActiveIndex(), 1);
}

TEST_F(LoaderTest, MissionReportsGoToAnalytics) {
    Launch();
    Loader::instance()->MissionStart(4);
    Loader::instance()->MissionFail();
    Loader::instance()->MissionStart(4);
    Loader::instance()->MissionComplete();
    // The reason Failed follows the event name; a start shows its level number, and a second start
    // of level 4 is reported again.
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started", "level_started 4", "level_failed Failed",
                                                       "level_started 4", "level_completed"}));
}

}  // namespace
}  // namespace lf
