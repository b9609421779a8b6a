// The HUD on the game's level scene: the wallet's count-up and its timing, the opponent count
// pulse, the panels, the shop and the gem income effect.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"
#include "support/succeeded.h"

namespace lf {
namespace {

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(1)));
        flow.Steps(1);
        hud = UIManager::Instance();
        game = GameManager::Instance();
        ASSERT_NE(game, nullptr);
    }
    Text& TextAt(const char* path) { return *world.Find(path)->GetComponent<Text>(); }
    // Steps until `seconds` have passed, noting each new text of `label` with its game time.
    std::vector<std::pair<double, std::string>> Watch(Text& label, float seconds) {
        std::vector<std::pair<double, std::string>> seen;
        std::string last = label.text;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Step(1.0f / 60);
            if (label.text != last) seen.emplace_back(Time::Now(), last = label.text);
        }
        return seen;
    }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
    UIManager* hud = nullptr;
    GameManager* game = nullptr;
};

TEST_F(HudTest, AddToGemStoresAtOnceAndCountsUpInTenStepsOverHalfASecond) {
    GameManager::SetGemAmount(100);
    Text& total = TextAt("Canvas/HUD/TotalGemBox/TotalGemText");
    const double start = Time::Now();
    game->AddToGem(50);
    EXPECT_EQ(flow.prefs().GetString("GAmount"), "150");
    EXPECT_EQ(GameManager::GemAmount(), 150);
    const auto seen = Watch(total, 1.0f);
    const std::vector<std::string> expected{"105", "110", "115", "120", "125", "130", "135", "140", "145", "150"};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, expected[i]);
        // The first step lands on the next frame, then one every 0.05 s (to the frame).
        EXPECT_NEAR(seen[i].first - start, 1.0 / 60 + 0.05 * static_cast<double>(i), 1.0 / 60 + 1e-6) << i;
    }
    EXPECT_EQ(total.text, "150");
    EXPECT_LE(seen.back().first - start, 0.5 + 2.0 / 60);
}

TEST_F(HudTest, CountUpAcrossAThousandEndsAbbreviated) {
    GameManager::SetGemAmount(980);
    Text& total = TextAt("Canvas/HUD/TotalGemBox/TotalGemText");
    game->AddToGem(50);
    const auto seen = Watch(total, 1.0f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().second, "985");
    EXPECT_NE(std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.second == "1K"; }), seen.end());
    EXPECT_EQ(total.text, "1.03K");
}

TEST_F(HudTest, DecreaseGemStoresAndShowsAtOnceWithoutAFloor) {
    GameManager::SetGemAmount(10);
    game->DecreaseGem(30);
    EXPECT_EQ(flow.prefs().GetString("GAmount"), "-20");
    EXPECT_EQ(TextAt("Canvas/HUD/TotalGemBox/TotalGemText").text, "-20");
    GameManager::SetGemAmount(2147483600);
    game->AddToGem(250);
    EXPECT_EQ(GameManager::GemAmount(), 2147483647);  // saturates
}

TEST_F(HudTest, IncrementalTextAddWithSignDelayAndPlainNumbers) {
    Text& label = TextAt("Canvas/HUD/LevelText");
    const double start = Time::Now();
    hud->IncrementalTextAdd(0, 20, &label, "+", 0.25f, false);
    const auto seen = Watch(label, 1.0f);
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front().second, "+2");
    EXPECT_GE(seen.front().first - start, 0.25 - 1e-6);
    EXPECT_EQ(seen.back().second, "+20");
    EXPECT_NEAR(seen.back().first - start, 0.25 + 0.45, 1.0 / 60 + 1e-6);
    // A label destroyed mid-count ends the routine quietly (the level's own routines, such as
    // the opponents' attacks, run on).
    const auto others = world.scheduler().PendingRoutines();
    hud->IncrementalTextAdd(0, 10, &label, "", 0, true);
    world.Step(1.0f / 60);
    world.Destroy(&label.gameObject());
    flow.Seconds(1);
    EXPECT_EQ(world.scheduler().PendingRoutines(), others);
}

TEST_F(HudTest, OpponentCountPulsesAndSettles) {
    world.Find("OpponentManager/Opponent2")->transform().SetParent(nullptr);
    hud->UpdateOpponentCount();
    Text& count = TextAt("Canvas/HUD/EnemyCountBox/OpponentCount");
    Text& pulse = TextAt("Canvas/HUD/EnemyCountBox/OpponentCount2");
    EXPECT_EQ(count.text, "1");
    EXPECT_EQ(pulse.text, "1");
    flow.Seconds(0.25f);
    EXPECT_GT(pulse.transform().LocalScale().x, 1.5f);
    EXPECT_LT(pulse.color.a, 0.6f);
    flow.Seconds(0.28f);  // the fade has ended: back to size 1, fading in
    EXPECT_FLOAT_EQ(pulse.transform().LocalScale().x, 1);
    EXPECT_LT(pulse.color.a, 1);
    flow.Seconds(0.15f);
    EXPECT_FLOAT_EQ(pulse.color.a, 1);
    EXPECT_FLOAT_EQ(pulse.transform().LocalScale().y, 1);
    EXPECT_FLOAT_EQ(count.transform().LocalScale().x, 1);  // only the copy pulses
}

TEST_F(HudTest, PanelsShowAndHideInOrder) {
    auto active = [&](const char* p) { return world.Find(p)->ActiveInHierarchy(); };
    hud->StartGame();
    EXPECT_TRUE(active("Canvas/HUD/TotalGemBox"));  // the gems stay in view in play
    EXPECT_TRUE(game->GameStarted());
    hud->ShowLevelFailedPanel();
    EXPECT_TRUE(active("Canvas/FailedPanel"));
    EXPECT_FALSE(active("Canvas/HUD/EnemyCountBox"));
    hud->ShowEndLevelPanel();
    EXPECT_TRUE(active("Canvas/EndLevelPanel"));
    EXPECT_TRUE(active("Canvas/HUD/TotalGemBox"));
    hud->ShowShop();
    hud->ShowShop();
    EXPECT_EQ(world.Find("Canvas/Panels")->transform().ChildCount(), 2);
    EXPECT_NE(world.Find("Canvas/Panels/ShopPopup/Window/Title"), nullptr);
}

TEST_F(HudTest, IncomeEffectSpreadsGemsAndFliesThemToTheCoin) {
    Random::InitState(5);
    Transform& coin = world.Find("Canvas/HUD/TotalGemBox/CoinIcon")->transform();
    const Vec3 target = coin.Position();
    Transform& parent = world.Find("Canvas/IncomeParent")->transform();
    const Vec2 start{270, 400};
    // The gems were made with the level, hidden under the HUD: the claim builds none.
    EXPECT_EQ(parent.ChildCount(), 0);
    const size_t objects = world.Objects().size();
    hud->IncomeEffect(start, hud->gemTemplate, &coin, 10);
    ASSERT_EQ(parent.ChildCount(), 10);
    EXPECT_EQ(world.Objects().size(), objects);
    for (Transform* gem : parent.Children()) {
        const Vec3 p = gem->Position();
        EXPECT_LE(std::hypot(p.x - start.x, p.y - start.y), 100.0f + 1e-3f);
        EXPECT_EQ(p.z, 0);
    }
    // The first leaves at 0.1 s, the last at 0.55 s; all have landed by 0.85 s, not before.
    flow.Seconds(0.8f);
    const Vec3 last = parent.GetChild(9)->Position();
    EXPECT_GT(std::hypot(last.x - target.x, last.y - target.y), 0.5f);
    flow.Seconds(0.1f);
    for (Transform* gem : parent.Children()) {
        EXPECT_NEAR(gem->Position().x, target.x, 1e-3);
        EXPECT_NEAR(gem->Position().y, target.y, 1e-3);
    }
    EXPECT_EQ(parent.ChildCount(), 10);  // the HUD leaves them
    hud->IncomeEffect(start, hud->gemTemplate, &coin, 0);
    EXPECT_EQ(parent.ChildCount(), 10);
    // Past the ones made at the start, an effect makes its own, shown like the others.
    hud->IncomeEffect(start, hud->gemTemplate, &coin, 3);
    ASSERT_EQ(parent.ChildCount(), 13);
    EXPECT_EQ(world.Objects().size(), objects + 3);
    for (Transform* gem : parent.Children()) EXPECT_TRUE(gem->gameObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace lf
