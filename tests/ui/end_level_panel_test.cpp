// The reward panel on the game's first level: the needle's zones, the two claims (gems stored at
// once, the count-up, the next level 2 s later), a second tap, and the needle itself.
#include <cmath>

#include "flow/loader.h"
#include "platform/core/clock.h"
#include "platform/ui/canvas_group.h"
#include "ui/end_level_panel.h"
#include "ui/panels_fixture.h"
#include "ui/pendulum.h"

namespace lf::test {
namespace {

// The bands are measured as degrees away from upright on either side, and an edge belongs to the
// lower zone: 14.99 pays 5 but 15 pays 3, and 290 is 70 away, so it pays 2 while 290.01 pays 3.
// Angles outside 0 to 360 wrap, so -30 reads like 330 and 720 like 0.
TEST(MultiplierZonesTest, TheNeedlesAngleReadsFiveThreeOrTwo) {
    const std::pair<float, int> cases[] = {{0, 5},      {14.99f, 5}, {15, 3},      {69.99f, 3}, {70, 2},   {180, 2},
                                           {290, 2},    {290.01f, 3}, {345, 3},    {345.01f, 5}, {359.9f, 5}, {-10, 5},
                                           {-30, 3},    {720, 5}};
    const EndLevelPanel panel;
    for (auto [z, multiplier] : cases) EXPECT_EQ(panel.MultiplierAt(z), multiplier) << z;
}

TEST(MultiplierZonesTest, TheBandsAndWhatTheyPayComeFromTheScene) {
    EndLevelPanel panel;
    panel.bestBand = 5;
    panel.goodBand = 100;
    panel.bestMultiplier = 9;
    panel.goodMultiplier = 4;
    panel.baseMultiplier = 1;
    const std::pair<float, int> cases[] = {{4.99f, 9}, {5, 4},    {99.99f, 4}, {100, 1}, {180, 1},
                                           {260, 1},   {260.01f, 4}, {355, 4},  {355.01f, 9}};
    for (auto [z, multiplier] : cases) EXPECT_EQ(panel.MultiplierAt(z), multiplier) << z;
}

class EndLevelPanelTest : public PanelsFixture {
protected:
    static constexpr const char* P = "Canvas/EndLevelPanel";
    // A fatal failure in a helper returns only from that helper, so callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE again; otherwise they would go on with null panel and needle
    // pointers.
    void Win() {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ShowPanel();
    }
    // Level 1 again with 100 gems (the loader stays), and its win.
    void WinAgain() {
        // The previous win saved level 2 and a larger gem total. Both go back before the load, so
        // every round starts from 100 gems and the same expected sums hold.
        flow.prefs().SetInt(prefs::kCurrentLevelNumber, 1);
        flow.prefs().SetString(prefs::kGemAmount, "100");
        ASSERT_TRUE(world.LoadSceneNow(1));
        flow.Steps(1);
        ShowPanel();
    }
    void ShowPanel() {
        UIManager::Instance()->ShowEndLevelPanel();
        flow.Steps(1);
        // Looked up anew at each showing, because a load replaces the scene's objects and pointers
        // from the round before must not be used.
        panel = &Get<EndLevelPanel>(P);
        needle = &Get<Pendulum>(std::string(P) + "/ProgressBox/Needle");
    }
    Button& Claim() { return Get<Button>(std::string(P) + "/ClaimButton"); }
    Button& Next() { return Get<Button>(std::string(P) + "/NextLevelButton"); }
    // Frames until the panel reads `multiplier` off the needle.
    void WaitForZone(int multiplier) {
        // The frame limit makes a zone the needle never reaches fail at the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 600 && panel->RewardMultiplier() != multiplier; ++i) flow.Steps(1);
        ASSERT_EQ(panel->RewardMultiplier(), multiplier);
    }

    EndLevelPanel* panel = nullptr;
    Pendulum* needle = nullptr;
};

TEST_F(EndLevelPanelTest, StartSavesTheNextLevelAndTheButtonsComeAsTheSceneSays) {
    ASSERT_NO_FATAL_FAILURE(Win());
    EXPECT_EQ(flow.prefs().GetInt(prefs::kCurrentLevelNumber, 0), 2);
    EXPECT_EQ(flow.prefs().GetInt(prefs::kCurrentSceneIndex, 0), Loader::instance()->NextSceneIndex());
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 2");
    // One frame after showing, neither button is in view yet; the multiplied claim has come by 0.5
    // s.
    EXPECT_FALSE(Active(std::string(P) + "/ClaimButton"));
    EXPECT_FALSE(Active(std::string(P) + "/NextLevelButton"));
    Seconds(0.5f);
    EXPECT_TRUE(Active(std::string(P) + "/ClaimButton"));
    EXPECT_TRUE(Active(std::string(P) + "/ProgressBox"));
    EXPECT_FALSE(Active(std::string(P) + "/NextLevelButton"));
    // This brings the total to 1.6 s, just past the 1.5 s at which the plain claim appears.
    Seconds(1.1f);
    EXPECT_TRUE(Active(std::string(P) + "/NextLevelButton"));
}

TEST_F(EndLevelPanelTest, TheMultipliedClaimShowsItsAmountLiveAndPaysTheZoneItStopsIn) {
    for (int multiplier : {5, 3, 2}) {
        SCOPED_TRACE(multiplier);
        // Only the first round goes through the loader's launch. Each round ends in scene 2, so
        // the later ones load level 1 directly.
        if (multiplier == 5) ASSERT_NO_FATAL_FAILURE(Win());
        else ASSERT_NO_FATAL_FAILURE(WinAgain());
        Seconds(0.5f);
        ASSERT_NO_FATAL_FAILURE(WaitForZone(multiplier));
        // The level's gain is 50 here, so the zones offer 250, 150 and 100.
        EXPECT_EQ(Label(std::string(P) + "/ClaimButton/Amount"), std::to_string(50 * multiplier));
        Claim().Press();
        // Read before any frame runs: the gems must be in the preferences at the press, not when
        // the count-up or the load ends.
        EXPECT_EQ(Gems(), 100 + 50 * multiplier) << "stored at once";
        EXPECT_EQ(Sounding(AudioManager::Instance()->reward), 1);
        const float stoppedAt = needle->transform().LocalEulerAngles().z;
        Seconds(0.6f);
        EXPECT_EQ(needle->transform().LocalEulerAngles().z, stoppedAt) << "the needle stands still";
        EXPECT_EQ(Label(std::string(P) + "/ClaimButton/Amount"), std::to_string(50 * multiplier));
        EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), std::to_string(100 + 50 * multiplier)) << "counted up";
        EXPECT_EQ(flow.ActiveIndex(), 1);
        // 0.6 + 1.3 makes 1.9 s since the claim, and the 0.15 s after that makes 2.05 s, so the
        // two checks enclose the 2 s delay.
        Seconds(1.3f);
        EXPECT_EQ(flow.ActiveIndex(), 1) << "1.9 s after the claim";
        Seconds(0.15f);
        EXPECT_EQ(flow.ActiveIndex(), 2) << "2 s after the claim";
        EXPECT_EQ(Gems(), 100 + 50 * multiplier);
    }
}

TEST_F(EndLevelPanelTest, TheMultipliedClaimPaysTheZoneTheNeedleAndTheLabelShowInTheFrameItCrosses) {
    ASSERT_NO_FATAL_FAILURE(Win());
    Seconds(0.5f);
    const std::string amount = std::string(P) + "/ClaimButton/Amount";
    // Worked out from the needle's transform, not from the panel's own reading, so a panel that
    // lags a frame behind the needle is caught.
    auto zone = [&] { return panel->MultiplierAt(needle->transform().LocalEulerAngles().z); };
    // Frame by frame the label follows the needle on screen; stop in the frame the needle has
    // just crossed into another zone, where a late reading would still hold the old one.
    int previous = zone();
    bool crossed = false;
    for (int i = 0; i < 600 && !crossed; ++i) {
        flow.Steps(1);
        ASSERT_EQ(Label(amount), std::to_string(50 * zone())) << "frame " << i;
        crossed = zone() != previous;
        previous = zone();
    }
    ASSERT_TRUE(crossed);
    // Taken before the press, so payment, needle and label are all held to what was on screen at
    // the tap.
    const int shown = zone();
    Claim().Press();
    EXPECT_EQ(Gems(), 100 + 50 * shown);
    flow.Steps(1);
    EXPECT_EQ(zone(), shown) << "the needle stopped where it stood";
    EXPECT_EQ(Label(amount), std::to_string(50 * shown));
}

TEST_F(EndLevelPanelTest, ThePlainClaimPaysItsSureAmountWithTwoRewardSoundsAndTheNeedleGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Win());
    // The button is still hidden here; the lookup by path reaches inactive objects too.
    EXPECT_EQ(Label(std::string(P) + "/NextLevelButton/Label"), "Collect 150");
    Seconds(1.6f);
    // In the x5 zone the multiplied claim would pay 250 and leave 350, so a total of 250 can only
    // come from the plain amount.
    ASSERT_NO_FATAL_FAILURE(WaitForZone(5));
    Next().Press();
    EXPECT_EQ(Gems(), 250) << "the sure 150, whatever the needle shows";
    EXPECT_EQ(Sounding(AudioManager::Instance()->reward), 2) << "two copies together";
    // The count-up: 115, 130, ... on the HUD, ending on 250.
    flow.Steps(1);
    // One frame adds 15, a tenth of the 150 being counted up.
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "115");
    const float z = needle->transform().LocalEulerAngles().z;
    Seconds(0.6f);
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "250");
    EXPECT_NE(needle->transform().LocalEulerAngles().z, z) << "the needle keeps swinging";
    // Ten gem icons fly from the button to the coin icon.
    EXPECT_EQ(world.Find("Canvas/IncomeParent")->transform().Children().size(), 10u);
    // With the frame and the 0.6 s already run, this passes 2 s since the claim.
    Seconds(1.45f);
    EXPECT_EQ(flow.ActiveIndex(), 2);
}

TEST_F(EndLevelPanelTest, NeitherClaimIsAlwaysWorseTheNeedlesLowBandPaysLessThanTheSureClaim) {
    // Held in each band in turn: the gamble pays 100, 150 or 250 against the sure 150.
    bool first = true;
    for (const auto& [multiplier, paid] : {std::pair{2, 100}, std::pair{3, 150}, std::pair{5, 250}}) {
        SCOPED_TRACE(multiplier);
        if (first)
            ASSERT_NO_FATAL_FAILURE(Win());
        else
            ASSERT_NO_FATAL_FAILURE(WinAgain());
        first = false;
        Seconds(1.6f);
        ASSERT_NO_FATAL_FAILURE(WaitForZone(multiplier));
        Claim().Press();
        EXPECT_EQ(Gems(), 100 + paid);
        // The plain amount does not change with the zone or with the multiplied claim having been
        // taken.
        EXPECT_EQ(panel->PlainReward(), 150);
    }
}

TEST_F(EndLevelPanelTest, ASecondTapOnEitherButtonDoesNothing) {
    struct Case {
        bool firstPlain;
        // In the x3 zone the multiplied claim pays 50 * 3 = 150, the same as the plain one, so
        // both orders expect 250 gems. A second payment would show as 400.
        int paid;  // with the needle held in the x3 zone
    };
    for (const Case& c : {Case{true, 150}, Case{false, 150}}) {
        SCOPED_TRACE(c.firstPlain ? "plain first" : "multiplied first");
        if (c.firstPlain) ASSERT_NO_FATAL_FAILURE(Win());
        else ASSERT_NO_FATAL_FAILURE(WinAgain());
        Seconds(1.6f);
        ASSERT_NO_FATAL_FAILURE(WaitForZone(3));
        (c.firstPlain ? Next() : Claim()).Press();
        // Counted after the first tap, since the plain claim starts two sounds and the multiplied
        // one starts one.
        const int sounds = Sounding(AudioManager::Instance()->reward);
        Claim().Press();
        Next().Press();
        EXPECT_EQ(Gems(), 100 + c.paid);
        EXPECT_EQ(Sounding(AudioManager::Instance()->reward), sounds);
        EXPECT_TRUE(Active(std::string(P) + "/ClaimButton")) << "inert, still in view";
        // Past the 2 s delay. Index 2 also shows that the extra taps did not move the game on a
        // second time.
        Seconds(2.05f);
        EXPECT_EQ(flow.ActiveIndex(), 2);
        EXPECT_EQ(Gems(), 100 + c.paid) << "nothing paid twice across the load";
    }
}

// The claim not taken fades, whether it was in view at the claim or comes into view after it;
// the one taken stays as it was.
TEST_F(EndLevelPanelTest, TheClaimNotTakenReadsSpentEvenWhenItComesAfterTheClaim) {
    // A button without a CanvasGroup counts as fully opaque.
    auto opacity = [](Button& b) {
        const CanvasGroup* group = b.GetComponent<CanvasGroup>();
        return group ? group->alpha : 1.0f;
    };
    struct Case {
        const char* what;
        float claimAfter;  // seconds after the panel shows; the plain claim comes at 1.5
        bool plain;
    };
    const Case cases[] = {{"multiplied, before the plain one shows", 0.6f, false},
                          {"multiplied, both in view", 1.7f, false},
                          {"plain", 1.7f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // True for the first case only. It compares addresses, so the loop variable must stay a
        // reference; a copy would never match.
        if (&c == cases) {
            ASSERT_NO_FATAL_FAILURE(Win());
        } else {
            ASSERT_NO_FATAL_FAILURE(WinAgain());
        }
        Seconds(c.claimAfter);
        EXPECT_FLOAT_EQ(opacity(Claim()), 1) << "an offer, before any claim";
        (c.plain ? Next() : Claim()).Press();
        // Every case is measured 1.9 s after the panel shows: a claim at 0.6 waits 1.3 s more, one
        // at 1.7 waits 0.2 s. That is after the plain claim appears and before the 2 s load
        // removes the panel.
        Seconds(1.6f - c.claimAfter + 0.3f);  // the plain claim in view in every case
        ASSERT_TRUE(Active(std::string(P) + "/NextLevelButton"));
        Button& taken = c.plain ? Next() : Claim();
        Button& other = c.plain ? Claim() : Next();
        EXPECT_FLOAT_EQ(opacity(taken), 1);
        EXPECT_FLOAT_EQ(opacity(other), panel->spentAlpha);
        // Guards the scene's value itself: with an alpha near 1 the check above would pass though
        // nothing looked spent.
        EXPECT_LT(panel->spentAlpha, 0.5f);
    }
}

TEST_F(EndLevelPanelTest, ALevelThatPaysNothingKeepsTheMultipliedClaimHidden) {
    ASSERT_NO_FATAL_FAILURE(Win());
    // Set after the panel has started but before its buttons come, so the panel has to use the
    // gain as it stands then.
    GameManager::Instance()->SetCurrentLevelGainedGem(0);
    Seconds(1.6f);
    EXPECT_FALSE(Active(std::string(P) + "/ClaimButton"));
    EXPECT_FALSE(Active(std::string(P) + "/ProgressBox"));
    // The plain claim must still come, or the player would have no button to leave the level with.
    EXPECT_TRUE(Active(std::string(P) + "/NextLevelButton"));
    EXPECT_EQ(Label(std::string(P) + "/ClaimButton/Amount"), "0");
}

TEST(PendulumTest, SwingsOnItsAxisOnTheSineAndStandsStillWhenPaused) {
    World world;
    GameObject* o = world.CreateObject("Needle");
    // A tilt on x that the pendulum must not touch, as its axis weighs only z.
    o->transform().SetLocalEulerAngles({20, 0, 0});
    Pendulum* p = o->AddComponent<Pendulum>();
    p->axis = {0, 0, 1};
    int fives = 0, threes = 0, twos = 0;
    const int frames = 6 * 60 * 10;  // ten swings of 2 pi seconds, near enough
    for (int i = 0; i < frames; ++i) {
        world.Step(1.0f / 60);
        const float t = static_cast<float>(world.clock().time);
        ASSERT_NEAR(p->angle, 30 * std::sin(t), 1e-3);
        const Vec3 e = o->transform().LocalEulerAngles();
        ASSERT_NEAR(e.x, 20, 1e-3) << "an axis weighted 0 is left alone";
        // A default panel's bands, 15 and 70 degrees, are applied to the needle's real angle,
        // which wraps below zero.
        switch (EndLevelPanel().MultiplierAt(e.z)) {
            case 5: ++fives; break;
            case 3: ++threes; break;
            default: ++twos;
        }
    }
    // The default swing peaks at 30 degrees, well short of 70. The scene tests that wait for x2
    // therefore depend on the scene's own settings.
    EXPECT_EQ(twos, 0);
    // The needle is within 15 degrees while |sin t| is below 0.5, which is a third of each swing.
    EXPECT_NEAR(double(fives) / frames, 1.0 / 3, 0.01);
    p->pause = true;
    // One frame runs under the pause before the angle is read, so the comparison is between two
    // paused frames.
    world.Step(1.0f / 60);
    const float z = o->transform().LocalEulerAngles().z;
    world.Step(1.0f / 60);
    EXPECT_EQ(o->transform().LocalEulerAngles().z, z);
    // The pendulum's own time keeps following the world's clock while the needle stands still.
    EXPECT_FLOAT_EQ(p->time, static_cast<float>(world.clock().time));
}

}  // namespace
}  // namespace lf::test
