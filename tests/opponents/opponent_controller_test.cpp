// The opponent's fight: the one-second attack rhythm, its choice of target, the miss, the catch,
// the spin and the fling, and its own fall and recovery.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/opponent_manager.h"
#include "opponents/opponent_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/json_file.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/off_screen_target.h"

namespace lf::test {
namespace {

using S = CharacterState;

class Opponent : public OpponentScene {
protected:
    void SetUp() override { LoadDuel(); }
    bool Lashing() { return red().State() == S::GrabbedOpponent; }
};

TEST_F(Opponent, NeverAttacksBeforeTheGameHasStartedEvenWithABodyInReach) {
    Step(3);
    ASSERT_EQ(red().opponentDetectorCollider->GetOpponent(), &Get("OpponentManager/Blue/GrabPoint"));
    EXPECT_LT(StepUntil([&] { return Lashing(); }, 3.5), 0);
    EXPECT_EQ(red().State(), S::Normal);
}

TEST_F(Opponent, AttacksOnceASecondFromStartAndLashesAtTheBodyInReach) {
    StartGame();
    const double start = Now() - dt;  // the routine began in the frame that started everything
    const double first = StepUntil([&] { return Lashing(); }, 2);
    ASSERT_GT(first, 0);
    EXPECT_NEAR(first - start, 1.0, dt + 1e-6);
    EXPECT_EQ(red().GrabTarget(), &Get("OpponentManager/Blue/GrabPoint"));
    // Nothing is caught until the grab clip says the lash has landed.
    EXPECT_EQ(blue().State(), S::Normal);
    EXPECT_FALSE(grabPoint("Blue").IsGrabbed());
    const double struck = StepUntil([&] { return red().GrabReady(); }, 1);
    ASSERT_GT(struck, 0);
    EXPECT_GT(struck - first, 0.35);
    EXPECT_LT(struck - first, 0.6);
    EXPECT_EQ(blue().State(), S::IsGrabbed);
    // Busy holding: later cycles pick nothing new until the fling.
    StepUntil([&] { return red().State() != S::GrabbedOpponent; }, 3);
    EXPECT_EQ(red().State(), S::Normal);
    EXPECT_EQ(red().GrabTarget(), &Get("OpponentManager/Blue/GrabPoint"));
}

TEST_F(Opponent, ALashThatLandsAfterTheTargetLeftIsAStraightWhipAndNormalHalfASecondLater) {
    StartGame();
    ASSERT_GT(StepUntil([&] { return Lashing(); }, 2), 0);
    Place("Blue", {8, 0, 0});  // out of the box, though near
    const double missed = StepUntil([&] { return red().State() == S::Throw; }, 1);
    ASSERT_GT(missed, 0);
    // The straight whip, 9 - 3.33 ahead in the line's own space, already retracting.
    const LineRenderer& line = *red().whip.line;
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_EQ(line.GetPosition(0), Vec3(0));
    EXPECT_NEAR(line.GetPosition(1).z, 5.67f, 1e-5f);
    EXPECT_TRUE(red().whip.Retracting());
    Step(8);
    EXPECT_EQ(line.PositionCount(), 1);
    EXPECT_EQ(blue().State(), S::Normal);
    EXPECT_FALSE(grabPoint("Blue").IsGrabbed());
    const double normal = StepUntil([&] { return red().State() == S::Normal; }, 1);
    ASSERT_GT(normal, 0);
    EXPECT_NEAR(normal - missed, 0.5, dt + 1e-6);
}

TEST_F(Opponent, SkipsABodyAlreadyHeldOrItselfAHolder) {
    StartGame();
    // Red stays where it is, so that Blue stays in its reach from case to case, and its lashes
    // never land.
    mover().inactive = true;
    agent().isStopped = true;
    Get<Animator>("OpponentManager/Red").SetEnabled(false);
    struct Case {
        const char* what;
        bool held;
        S state;
        bool attacks;
    };
    for (const Case& c : {Case{"free", false, S::Normal, true}, Case{"held by another", true, S::IsGrabbed, false},
                          Case{"a holder", false, S::GrabbedOpponent, false}, Case{"limp", false, S::Ragdoll, true}}) {
        SCOPED_TRACE(c.what);
        red().SetState(S::Normal);
        grabPoint("Blue").SetIsGrabbed(c.held);
        blue().SetState(c.state);
        EXPECT_EQ(StepUntil([&] { return Lashing(); }, 1.05) > 0, c.attacks);
    }
}

// The duel with Red's rhythm, spin and fling retuned in the scene file.
class TunedOpponent : public Opponent {
protected:
    void SetUp() override {
        Result<nlohmann::json> read = ReadJsonFile(std::string(LASHFALL_TEST_DATA) + "/opponents/duel.json");
        ASSERT_TRUE(read.Ok()) << read.Message();
        nlohmann::json scene = *read;
        for (nlohmann::json& c : scene["objects"][2]["children"][0]["components"])
            if (c["type"] == "OpponentController")
                c["fields"].update({{"attackInterval", 0.25}, {"spinDelay", 0.5}, {"secondsPerTurn", 0.35}, {"flingImpulse", 0}});
        ASSERT_TRUE(LoadJson(scene.dump()));
        Step();
    }
};

TEST_F(TunedOpponent, TheSceneSetsTheAttackRhythmTheSpinAndTheFling) {
    StartGame();
    const double start = Now() - dt;
    const double first = StepUntil([&] { return Lashing(); }, 2);
    ASSERT_GT(first, 0);
    EXPECT_NEAR(first - start, 0.25, dt + 1e-6);
    const double struck = StepUntil([&] { return red().GrabReady(); }, 1);
    ASSERT_GT(struck, 0);
    const Quat before = red().transform().Rotation();
    const double turning = StepUntil([&] { return glm::dot(red().transform().Rotation(), before) < 0.99999f; }, 2);
    EXPECT_NEAR(turning - struck, 0.5, 2 * dt + 1e-6);
    const double flung = StepUntil([&] { return red().State() == S::Normal; }, 2);
    ASSERT_GT(flung, 0);
    EXPECT_NEAR(flung - struck, 0.5 + red().LastSpinDegrees() / 360.0 * 0.35, 2 * dt + 1e-6);
    // No impulse: the let-go grab point does not shoot up.
    Rigidbody& pointBody = Get<Rigidbody>("OpponentManager/Blue/GrabPoint");
    EXPECT_LT(pointBody.Velocity().y, 3.0f);
}

TEST_F(Opponent, OfTwoBodiesInReachTheOneThatCameFirstIsAttacked) {
    StartGame();
    Place("Blue", {8, 0, 0});
    Step(2);
    Place("Green", {0.3f, 0, 7});  // farther, but first
    Step(2);
    Place("Blue", {-0.2f, 0, 3});
    Step(2);
    ASSERT_GT(StepUntil([&] { return Lashing(); }, 1.1), 0);
    EXPECT_EQ(red().GrabTarget(), &Get("OpponentManager/Green/GrabPoint"));
}

TEST_F(Opponent, AHitCatchesTheTargetThenSpinsAfterASecondAndFlingsItWithTheImpulse) {
    StartGame();
    ASSERT_GT(StepUntil([&] { return Lashing(); }, 2), 0);
    const double struck = StepUntil([&] { return red().GrabReady(); }, 1);
    ASSERT_GT(struck, 0);
    GrabObject& point = grabPoint("Blue");
    Rigidbody& pointBody = Get<Rigidbody>("OpponentManager/Blue/GrabPoint");
    EXPECT_EQ(blue().State(), S::IsGrabbed);
    EXPECT_TRUE(blue().IsRagdoll());
    EXPECT_TRUE(point.IsGrabbed());
    EXPECT_TRUE(pointBody.IsKinematic());
    EXPECT_EQ(point.followingObject.Get(), red().EndLine());
    EXPECT_EQ(red().Captive(), &blue());
    EXPECT_TRUE(red().GrabReady());
    // The hold point lies straight ahead, at the captive's distance.
    const Vec3 hold = red().EndLine()->LocalPosition();
    EXPECT_FLOAT_EQ(hold.x, 0);
    EXPECT_FLOAT_EQ(hold.y, 0);
    EXPECT_NEAR(red().EndLine()->Position().z, 4, 0.3);
    // From the next frame the curve runs from the hand to the captive's grab point.
    Step();
    const LineRenderer& line = *red().whip.line;
    ASSERT_EQ(line.PositionCount(), WhipLine::kCurvePoints);
    EXPECT_TRUE(line.useWorldSpace);
    EXPECT_LT(glm::distance(line.GetPosition(12), point.transform().Position()), 0.05f);

    const Quat before = red().transform().Rotation();
    const double turning = StepUntil([&] { return glm::dot(red().transform().Rotation(), before) < 0.99999f; }, 2);
    EXPECT_NEAR(turning - struck, 1.0, 2 * dt + 1e-6);
    const double flung = StepUntil([&] { return red().State() == S::Normal; }, 2);
    ASSERT_GT(flung, 0);
    const int degrees = red().LastSpinDegrees();
    EXPECT_NEAR(flung - struck, 1.0 + degrees / 360.0 * 0.7, 2 * dt + 1e-6);
    EXPECT_EQ(blue().State(), S::Ragdoll);
    EXPECT_FALSE(point.IsGrabbed());
    EXPECT_FALSE(point.followingObject);
    EXPECT_FALSE(pointBody.IsKinematic());
    EXPECT_FALSE(red().GrabReady());
    EXPECT_EQ(red().Captive(), nullptr);
    // The 500 upward reached the body: its grab point rises.
    EXPECT_GT(pointBody.Velocity().y, 3.0f);
}

TEST_F(Opponent, TheSpinTurnsFrom360To719DegreesAndLastsAccordingly) {
    // Durations over many draws: whole numbers in [360, 720), 0.7 s a turn.
    int lowest = 1000, highest = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Random::InitState(seed);
        const int d = red().DrawSpinDegrees();
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
        EXPECT_NEAR(red().SpinDuration(d), d / 360.0f * 0.7f, 1e-6f);
    }
    EXPECT_GE(lowest, 360);
    EXPECT_LE(highest, 719);
    EXPECT_LT(lowest, 380);
    EXPECT_GT(highest, 700);
    EXPECT_FLOAT_EQ(red().SpinDuration(360), 0.7f);
    EXPECT_LT(red().SpinDuration(719), 1.4f);
}

TEST_F(Opponent, AFlungOpponentStandsUpTwoSecondsAfterLandingAndIsNormalASecondLater) {
    StartGame();
    // Another holder lets it go, as a throw does.
    red().SetState(S::IsGrabbed);
    red().MakeRagdoll(true);
    red().SetState(S::Ragdoll);
    EXPECT_TRUE(red().IsRagdoll());
    const double landed = StepUntil([&] { return red().GroundDetected(); }, 3);
    ASSERT_GT(landed, 0);
    const double stood = StepUntil([&] { return !red().IsRagdoll(); }, 3);
    EXPECT_NEAR(stood - landed, 2.0, dt + 1e-6);
    EXPECT_EQ(red().State(), S::Ragdoll);
    const double normal = StepUntil([&] { return red().State() == S::Normal; }, 2);
    EXPECT_NEAR(normal - stood, 1.0, dt + 1e-6);
}

TEST_F(Opponent, CaughtBeforeItsWhipLandsItStandsUpWithoutALashAndThenLashesOnItsRhythm) {
    StartGame();
    ExpectACatchInTheWindUpEndsItsLash(red());
}

TEST_F(Opponent, OneThatTouchedTheEdgeOnItsWayOutDoesNotStandUpInMidAirButDoesOnceItLands) {
    StartGame();
    red().SetState(S::Ragdoll);
    red().MakeRagdoll(true);
    Frames(30);  // lying on the arena
    red().OnGroundDetectedEvent().Invoke();
    // Two seconds later it stands: there is floor under it.
    EXPECT_GT(StepUntil([&] { return !red().IsRagdoll(); }, 2.5), 0);

    Frames(90);  // back in Normal
    Place("Red", {40, 0, 0});  // out past the edge
    red().SetState(S::Ragdoll);
    red().MakeRagdoll(true);
    Frames(1);
    red().MakeUnragdoll();
    EXPECT_TRUE(red().IsRagdoll()) << "stood up in mid-air";
    EXPECT_LT(red().HipTransform()->Position().y, 1.0f);  // and falls on
}

TEST_F(Opponent, AFallenOpponentMarkedDeadNeverStandsUp) {
    StartGame();
    red().SetState(S::Ragdoll);
    red().MakeRagdoll(true);
    red().SetIsDead(true);
    const Vec3 root = red().transform().Position();
    EXPECT_LT(StepUntil([&] { return !red().IsRagdoll(); }, 4), 0);
    red().ResetPosition();
    EXPECT_EQ(red().transform().Position(), root);
}

TEST_F(Opponent, CaughtInABlastItLeavesTheRosterChildrenButNotItsList) {
    GameObject& canvas = *world.CreateObject("RedCanvas");
    OpponentController& opponent = red();
    opponent.canvas = &canvas;
    OffScreenTarget* marker = opponent.gameObject().AddComponent<OffScreenTarget>();
    const int before = Get("OpponentManager").transform().ChildCount();
    opponent.MakeDead();
    EXPECT_EQ(Get("OpponentManager").transform().ChildCount(), before - 1);
    EXPECT_EQ(opponent.transform().Parent(), nullptr);
    EXPECT_FALSE(canvas.ActiveSelf());
    EXPECT_FALSE(marker->Enabled());  // no arrow points at it any more
    EXPECT_FALSE(opponent.IsDead());
    EXPECT_EQ(OpponentManager::Instance()->opponents.size(), 3u);
}

}  // namespace
}  // namespace lf::test
