// The game's own scenes, headless: the loader scene opens the saved level, the level start
// shows the level, the gems and the opponents and reports the start; the first joystick
// press starts play; the next level and the replay go through the loader.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "flow/loader.h"
#include "flow/opponent_manager.h"
#include "input/joystick.h"
#include "platform/core/clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "support/saved_states.h"
#include "support/succeeded.h"
#include "ui/ui_manager.h"

namespace lf {
namespace {

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }

    // Launch: the loader scene, its start (which asks for the level), the level's start.
    void Launch() {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
        flow.Steps(2);
        // The loader asked for a level at the end of its first frame.
        ASSERT_NE(flow.ActiveIndex(), 0) << "the loader's scene load did not happen";
        ASSERT_TRUE(GameManager::Instance);
        ASSERT_TRUE(Joystick::Instance);
    }
    std::string Label(const char* path) {
        GameObject* o = world.Find(path);
        if (!o) return "<no " + std::string(path) + ">";
        Text* t = o->GetComponent<Text>();
        return t ? t->text : "<no text>";
    }
    bool Active(const char* path) {
        GameObject* o = world.Find(path);
        return o && o->ActiveInHierarchy();
    }
    // A press and release through the UI layer at the joystick's background centre.
    void TapJoystick(Vec2 offset = {0, 0}) {
        const Vec3 c = world.Find("Canvas/Joystick/Background")->GetComponent<RectTransform>()->WorldCenter();
        EventSystem::For(world).QueuePointer(PointerEventType::Down, Vec2(c.x, c.y) + offset);
        flow.Steps(1);
        EventSystem::For(world).QueuePointer(PointerEventType::Up, Vec2(c.x, c.y) + offset);
        flow.Steps(1);
    }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
};

TEST_F(LevelSceneTest, FirstLaunchOpensLevelOneAndShowsTheHud) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(flow.ActiveIndex(), 1);
    ASSERT_TRUE(Loader::instance);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 1");
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "0");
    EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount"), "2");
    EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount2"), "2");
    EXPECT_TRUE(Active("Canvas/HUD/TotalGemBox"));
    EXPECT_FALSE(Active("Canvas/EndLevelPanel"));
    EXPECT_FALSE(Active("Canvas/FailedPanel"));
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started", "level_started 1"}));
    EXPECT_EQ(Time::TargetFrameRate(), 300);
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 1);
    EXPECT_EQ(GameManager::Instance()->CurrentLevelGainedGem(), 50);
    EXPECT_EQ(GameManager::Instance()->IncomeGem(), 50);
    EXPECT_FALSE(GameManager::Instance()->GameStarted());
    EXPECT_EQ(flow.prefs().GetInt("CurrentLevelNumber"), 1);
    // The joystick, the roster and the HUD of the level registered.
    EXPECT_EQ(Joystick::Instance(), world.Find("Canvas/Joystick")->GetComponent<Joystick>());
    EXPECT_EQ(GameManager::Instance()->joystick.Get(), Joystick::Instance());
    EXPECT_EQ(OpponentManager::Instance()->OpponentsInPlay(), 2);
    EXPECT_EQ(UIManager::Instance(), world.Find("UIManager")->GetComponent<UIManager>());
}

TEST_F(LevelSceneTest, SavedProgressOpensItsLevelWithItsNumberAndGems) {
    flow.prefs().SetInt("CurrentSceneIndex", 3);
    flow.prefs().SetInt("CurrentLevelNumber", 7);
    flow.prefs().SetString("GAmount", "1500");
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(flow.ActiveIndex(), 3);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 7");
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "1.5K");
    EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount"), "4");
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started", "level_started 7"}));
}

// Gem text of another plain form ("+1500" by hand, "1500.0" from a tool) is the player's total:
// reading it as 0 would let the next reward overwrite it.
TEST_F(LevelSceneTest, GemTextOfAnotherPlainFormKeepsTheTotal) {
    for (const char* text : {"+1500", " 1500", "1500 ", "1500.0"}) {
        SCOPED_TRACE(text);
        testing::FlowWorld f(testing::FlowWorld::GameBuild());
        f.prefs().SetString("GAmount", text);
        ASSERT_TRUE(Succeeded(f.world.LoadSceneNow(0)));
        f.Steps(2);
        ASSERT_TRUE(GameManager::Instance);
        EXPECT_EQ(GameManager::GemAmount(), 1500);
        GameManager::Instance()->AddToGem(50);
        EXPECT_EQ(f.prefs().GetString("GAmount"), "1550");
    }
}

TEST_F(LevelSceneTest, UnreadableGemTextShowsZero) {
    flow.prefs().SetString("GAmount", "lots");
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(GameManager::GemAmount(), 0);
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "0");
}

TEST_F(LevelSceneTest, FirstJoystickPressStartsPlayWithTheGemBoxInView) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // A later subscriber that sets the flag on every press, as the locomotion does: the game
    // state's handler runs first and still sees play not started.
    Joystick::Instance()->OnMouseDownEvent.Add(world.Find("GameManager")->GetLife(),
                                             [] { GameManager::Instance()->SetGameStarted(true); });
    TapJoystick({30, -10});
    EXPECT_TRUE(GameManager::Instance()->GameStarted());
    EXPECT_TRUE(Active("Canvas/HUD/TotalGemBox"));
    // Later presses change nothing here.
    TapJoystick();
    EXPECT_TRUE(Active("Canvas/HUD/TotalGemBox"));
    EXPECT_TRUE(GameManager::Instance()->GameStarted());
}

TEST_F(LevelSceneTest, WinningChoosesSavesAndLoadsTheNextLevel) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Loader::instance()->CalculateNextSceneIndex();
    EXPECT_EQ(flow.prefs().GetInt("CurrentSceneIndex"), 2);
    EXPECT_EQ(flow.prefs().GetInt("CurrentLevelNumber"), 2);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 2");
    Loader::instance()->LoadNextScene();
    flow.Steps(2);
    ASSERT_EQ(flow.ActiveIndex(), 2);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 2");
    EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount"), "3");
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started", "level_started 1", "level_started 2"}));
    // Level 3 is not the last of the ten: the next one in build order.
    Loader::instance()->CalculateNextSceneIndex();
    Loader::instance()->LoadNextScene();
    flow.Steps(2);
    EXPECT_EQ(flow.ActiveIndex(), 3);
    Loader::instance()->CalculateNextSceneIndex();
    EXPECT_EQ(flow.prefs().GetInt("CurrentSceneIndex"), 4);
    EXPECT_EQ(flow.prefs().GetInt("CurrentLevelNumber"), 4);
}

// A kill at any moment leaves one of the states the store was saved in: the win must go to disk
// as one state, with the next scene and the advanced number together.
TEST_F(LevelSceneTest, WinningSavesTheNextSceneAndTheNumberInOneWrite) {
    auto owned = std::make_unique<testing::SavedStatesPreferences>();
    testing::SavedStatesPreferences& prefs = *owned;
    world.SetPreferences(std::move(owned));
    prefs.SetInt("CurrentSceneIndex", 4);
    prefs.SetInt("CurrentLevelNumber", 4);
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(flow.ActiveIndex(), 4);
    const size_t before = prefs.saves.size();
    Loader::instance()->CalculateNextSceneIndex();
    ASSERT_EQ(prefs.saves.size(), before + 1);
    EXPECT_EQ(prefs.saves.back().at("CurrentSceneIndex"), "5");
    EXPECT_EQ(prefs.saves.back().at("CurrentLevelNumber"), "5");
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 5");
}

TEST_F(LevelSceneTest, AfterTheTenthLevelEveryLevelButTheFirstTwoComesAtRandom) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(Loader::instance()->levelCount, 10);
    ASSERT_GE(flow.world.Build().Count(), 11) << "the loader and ten levels";
    // The player has come to level 10, the last authored one.
    flow.prefs().SetInt("CurrentLevelNumber", 10);
    flow.world.LoadScene(10);
    flow.Steps(2);
    ASSERT_EQ(flow.ActiveIndex(), 10);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 10");
    std::set<int> drawn;
    for (int won = 0; won < 200; ++won) {
        Loader::instance()->CalculateNextSceneIndex();
        drawn.insert(flow.prefs().GetInt("CurrentSceneIndex"));
    }
    EXPECT_EQ(drawn, (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(flow.prefs().GetInt("CurrentLevelNumber"), 210) << "the number keeps counting";
    // The drawn level opens with the number counted on.
    Loader::instance()->LoadNextScene();
    flow.Steps(2);
    EXPECT_EQ(flow.ActiveIndex(), flow.prefs().GetInt("CurrentSceneIndex"));
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 210");
}

TEST_F(LevelSceneTest, ReplayReloadsTheSameLevelAndReportsItAgain) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    GameManager* before = GameManager::Instance();
    before->SetGameStarted(true);
    before->SetCurrentLevelGainedGem(7);
    Loader::instance()->ReloadScene();
    flow.Steps(2);
    EXPECT_EQ(flow.ActiveIndex(), 1);
    ASSERT_TRUE(GameManager::Instance);
    ASSERT_NE(GameManager::Instance(), before);
    EXPECT_FALSE(GameManager::Instance()->GameStarted());
    EXPECT_EQ(GameManager::Instance()->CurrentLevelGainedGem(), 50);
    EXPECT_EQ(flow.Events(), (std::vector<std::string>{"gameplay_started", "level_started 1", "level_started 1"}));
    EXPECT_EQ(flow.prefs().GetInt("CurrentSceneIndex", -1), -1);  // a replay saves nothing
}

TEST_F(LevelSceneTest, ALevelOpenedWithoutTheLoaderRunsAndReportsNothing) {
    std::string error;
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(2)));
    flow.Steps(1);
    EXPECT_FALSE(Loader::instance);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 1");
    EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount"), "3");
    EXPECT_TRUE(flow.Events().empty());
    TapJoystick();
    EXPECT_TRUE(GameManager::Instance()->GameStarted());
}

TEST_F(LevelSceneTest, EveryLevelSceneLoadsWithItsHud) {
    // The loader's levels; scenes after them in the build list (the practice yard) are no levels.
    std::ifstream file(FindAssetsDir() / "scenes" / "loader.json");
    const nlohmann::json loader = nlohmann::json::parse(file);
    const nlohmann::json& levels = loader["objects"][0]["components"][0]["fields"];
    const int first = levels["firstSceneIndex"].get<int>();
    const int end = first + levels["levelCount"].get<int>();
    ASSERT_LE(end, world.Build().Count());
    for (int index = first; index < end; ++index) {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(index)));
        flow.Steps(1);
        EXPECT_EQ(Label("Canvas/HUD/EnemyCountBox/OpponentCount"),
                  std::to_string(world.Find("OpponentManager")->transform().ChildCount() - 1))
            << index;
        for (const char* path : {"Canvas/Joystick/Background/Handle", "Canvas/Panels", "Canvas/IncomeParent",
                                 "Canvas/HUD/TotalGemBox/CoinIcon", "OpponentManager/Player"})
            EXPECT_NE(world.Find(path), nullptr) << index << ": " << path;
    }
}

}  // namespace
}  // namespace lf
