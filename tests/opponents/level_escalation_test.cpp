// Levels past the authored ten keep growing harder up to a limit: the game's level 3 scene,
// opened as level N, gets more opponents and a faster rhythm than the scene has, and every
// level from the limit on is alike.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/engine_setup.h"
#include "combat/player_controller.h"
#include "flow/flow_fixture.h"
#include "flow/opponent_manager.h"
#include "flow/preference_keys.h"
#include "opponents/level_escalation.h"
#include "opponents/opponent_controller.h"
#include "platform/core/world.h"
#include "platform/nav/nav_module.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

class LevelEscalationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallModules(world);  // the game's navigation places the extra opponents
    }
    // Level 3's scene of the game's build (four opponents) opened as level `number`.
    void Open(int number) {
        flow.prefs().SetInt(prefs::kCurrentLevelNumber, number);
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(3)));
        flow.Steps(2);
        ASSERT_EQ(flow.ActiveIndex(), 3);
    }
    std::vector<OpponentController*> Opponents() {
        std::vector<OpponentController*> out;
        for (Transform* child : OpponentManager::Instance()->transform().Children())
            if (OpponentController* o = child->gameObject().GetComponent<OpponentController>()) out.push_back(o);
        return out;
    }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
};

TEST_F(LevelEscalationTest, PastLevelTenMoreOpponentsAndAFasterRhythmUpToTheLimit) {
    // The scene as shipped: level 10 is not harder than its scene.
    ASSERT_NO_FATAL_FAILURE(Open(10));
    ASSERT_EQ(Opponents().size(), 4u);
    const float shipped = Opponents()[0]->attackInterval;
    ASSERT_GT(shipped, 0);

    const struct {
        int level;
        size_t opponents;
        float rhythm;  // share of the shipped period
    } cases[] = {
        {11, 4, 0.96f}, {12, 4, 0.92f}, {13, 5, 0.88f},  {16, 6, 0.76f},      {19, 7, 0.64f},
        {20, 7, 0.60f}, {21, 7, 0.60f}, {250, 7, 0.60f}, {INT_MAX, 7, 0.60f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(Open(c.level));
        const std::vector<OpponentController*> opponents = Opponents();
        EXPECT_EQ(opponents.size(), c.opponents);
        EXPECT_EQ(OpponentManager::Instance()->opponents.size(), c.opponents + 1)
            << "the extra ones are drawn as targets too";
        EXPECT_EQ(world.Find("Canvas/HUD/EnemyCountBox/OpponentCount")->GetComponent<Text>()->text,
                  std::to_string(c.opponents));
        for (const OpponentController* o : opponents) EXPECT_NEAR(o->attackInterval, shipped * c.rhythm, 1e-4f);
        // Every extra one stands on the walkable floor, clear of everybody and of the player.
        const Vec3 player = PlayerController::Instance()->transform().Position();
        for (size_t i = 4; i < opponents.size(); ++i) {
            const Vec3 at = opponents[i]->transform().Position();
            NavMeshHit hit;
            EXPECT_TRUE(NavModule::Get()->Mesh().SamplePosition(at, 0.3f, hit)) << "on the floor";
            EXPECT_GE(math::Distance(at, player), 6.0f);
            for (size_t j = 0; j < opponents.size(); ++j)
                if (j != i) {
                    EXPECT_GE(math::Distance(at, opponents[j]->transform().Position()), 1.8f);
                }
        }
    }
}

TEST_F(LevelEscalationTest, TheStepsAreCountedFromTheFirstHarderLevelAndStopAtTheLimit) {
    LevelEscalation e;  // the defaults are the game's: from level 11, ten steps
    const struct {
        int level, steps, extra;
    } cases[] = {{1, 0, 0},  {10, 0, 0},  {11, 1, 0},  {13, 3, 1},       {15, 5, 1},
                 {16, 6, 2}, {20, 10, 3}, {21, 10, 3}, {INT_MAX, 10, 3}, {INT_MIN, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(e.StepsFor(c.level), c.steps) << c.level;
        EXPECT_EQ(e.ExtraOpponentsFor(c.level), c.extra) << c.level;
    }
    e.maxExtraOpponents = 1;
    EXPECT_EQ(e.ExtraOpponentsFor(20), 1);
    // Never quicker than the quickest authored level (0.5 s); a scene that quick keeps its own.
    const struct {
        float scene;
        int level;
        float period;
    } periods[] = {{1.0f, 10, 1.0f},    {1.0f, 11, 0.96f}, {1.0f, 20, 0.6f}, {0.7f, 20, 0.5f},
                   {0.55f, 11, 0.528f}, {0.55f, 13, 0.5f}, {0.5f, 20, 0.5f}, {0.4f, 20, 0.4f}};
    for (const auto& p : periods)
        EXPECT_NEAR(e.AttackPeriodFor(p.scene, p.level), p.period, 1e-5f) << p.scene << " s on level " << p.level;
    e.rhythmPerStep = 0.2f;
    EXPECT_FLOAT_EQ(e.RhythmFor(12), 0.6f) << "never faster than fastestRhythm";
}

TEST_F(LevelEscalationTest, TheBestLevelPastTenIsKeptAndShown) {
    const struct { int stored, level, best; } cases[] = {{0, 24, 24}, {30, 24, 30}, {30, 31, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        if (c.stored) flow.prefs().SetInt(prefs::kBestLevelNumber, c.stored);
        ASSERT_NO_FATAL_FAILURE(Open(c.level));
        EXPECT_EQ(world.Find("Canvas/HUD/LevelText")->GetComponent<Text>()->text, "Lv. " + std::to_string(c.level));
        EXPECT_EQ(world.Find("Canvas/HUD/BestLevelText")->GetComponent<Text>()->text,
                  "Best Lv. " + std::to_string(c.best));
        EXPECT_EQ(flow.prefs().GetInt(prefs::kBestLevelNumber), c.best);
    }
}

}  // namespace
}  // namespace lf::test
