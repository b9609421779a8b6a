// What a player sees of an opponent's danger and of a hold: the reach on the floor, the wind-up
// tell before a lash, the holder's glow and the captive's pulse; and the first level's truce.
#include <gtest/gtest.h>

#include <algorithm>

#include "opponents/opening_truce.h"
#include "opponents/opponent_scene.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace lf::test {
namespace {

using S = CharacterState;

class Danger : public OpponentScene {
protected:
    void SetUp() override { LoadDuel("duel_marked.json"); }
    SpriteRenderer& lane() { return Get<SpriteRenderer>("OpponentManager/Red/DetectionBox/KillRange"); }
    bool LaneShown() { return lane().gameObject().ActiveInHierarchy(); }
    Renderer& skin(const char* who) { return *Get(std::string("OpponentManager/") + who).GetComponent<Renderer>(); }
};

TEST_F(Danger, TheReachIsFaintWhileWalkingBrightThroughTheWindUpAndGoneWhileHolding) {
    StartGame();
    Step(10);
    ASSERT_TRUE(LaneShown());
    EXPECT_EQ(lane().color, red().reachColor);
    EXPECT_EQ(skin("Red").tint.a, 0);
    ASSERT_GT(StepUntil([&] { return red().State() == S::GrabbedOpponent; }, 2), 0);
    // The wind-up: from the lash's start until the whip lands, about 0.4 s to step aside.
    float brightest = 0, flash = 0;
    int windUpFrames = 0;
    while (!red().GrabReady() && windUpFrames < 60) {
        ASSERT_TRUE(LaneShown());
        brightest = std::max(brightest, lane().color.a);
        flash = std::max(flash, skin("Red").tint.a);
        Step();
        ++windUpFrames;
    }
    ASSERT_TRUE(red().GrabReady());
    EXPECT_GE(windUpFrames, 20);
    EXPECT_GT(brightest, 2 * red().reachColor.a);
    EXPECT_GT(flash, 0.3f);
    // Holding: no lane; the holder glows and the captive pulses in the whip's colour.
    Step();
    EXPECT_FALSE(LaneShown());
    const Color whip = red().whip.line->color;
    EXPECT_FLOAT_EQ(skin("Red").tint.a, red().holderGlow);
    EXPECT_FLOAT_EQ(skin("Red").tint.r, whip.r);
    EXPECT_GE(skin("Blue").tint.a, red().captivePulse * 0.5f - 1e-4f);
    EXPECT_FLOAT_EQ(skin("Blue").tint.g, whip.g);
    // Flung: both marks go, the reach comes back.
    ASSERT_GT(StepUntil([&] { return red().State() == S::Normal; }, 4), 0);
    Step();
    EXPECT_EQ(skin("Red").tint.a, 0);
    EXPECT_EQ(skin("Blue").tint.a, 0);
    EXPECT_TRUE(LaneShown());
}

TEST_F(Danger, AKnockedOutFighterShowsNoReach) {
    StartGame();
    Step(2);
    GameObject& marker = lane().gameObject();
    ASSERT_TRUE(marker.ActiveInHierarchy());
    red().MakeDead();  // off the roster: its path changes
    Step(2);
    EXPECT_FALSE(marker.ActiveInHierarchy());
}

TEST_F(Danger, UnderATruceNoLashComesUntilItsSecondsOfPlayHavePassed) {
    OpeningTruce* truce = Get("GameManager").AddComponent<OpeningTruce>();
    truce->seconds = 2.5f;
    mover().inactive = true;  // Red stands, Blue stays in its reach
    Step(60);                 // before the first press the truce's clock stands still
    StartGame();
    const double started = Now();
    const double lashed = StepUntil([&] { return red().State() == S::GrabbedOpponent; }, 5);
    ASSERT_GT(lashed, 0);
    EXPECT_GE(lashed - started, 2.5);
    EXPECT_LT(lashed - started, 2.5 + red().AttackPeriod() + 2 * dt);
}

}  // namespace
}  // namespace lf::test
