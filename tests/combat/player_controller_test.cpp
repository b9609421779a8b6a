// The player's controller in a small arena: releases with and without a body in reach, the
// catch, the throw and its impulse, and the player's own fall and recovery.
#include <gtest/gtest.h>

#include "camera/camera_movement.h"
#include "combat/fight_scene.h"
#include "combat/grab_object.h"
#include "combat/opponent_detector_collider.h"
#include "combat/ragdoll_body.h"
#include "opponents/computer_fighter.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"

namespace lf::test {
namespace {

class PlayerFight : public FightScene {
protected:
    // The player at the arena's south end facing north, one opponent `ahead` metres in front.
    void Arena(float ahead) {
        ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Blue", {0, 0, -4 + ahead}, 180}}));
        Frames(3);  // the detection box sees who is in it
    }
    void Tap() {
        stick().Press();
        stick().Release();
    }
    GameObject& BluePoint() { return Get("OpponentManager/Blue/GrabPoint"); }
    LineRenderer& line() { return Get<LineRenderer>("OpponentManager/Player/Whip"); }
    // Upward momentum of every body part of Blue.
    float BlueMomentumUp() {
        std::vector<Rigidbody*> bodies;
        Get("OpponentManager/Blue").GetComponentsInChildren<Rigidbody>(bodies, true);
        float p = 0;
        for (const Rigidbody* rb : bodies) p += rb->Mass() * rb->Velocity().y;
        return p;
    }
    float BlueMass() {
        std::vector<Rigidbody*> bodies;
        Get("OpponentManager/Blue").GetComponentsInChildren<Rigidbody>(bodies, true);
        float m = 0;
        for (const Rigidbody* rb : bodies) m += rb->Mass();
        return m;
    }
    // Catches Blue, holds it a second, turns for `turnFrames` frames at full stick and lets go;
    // the hip's travel over the ground in the 3 s after the release.
    float Throw(int turnFrames) {
        Tap();
        player().ThrowWhipAndGrab();
        Frames(60);
        blue = &opponent("Blue");
        Ref<Transform> hip = blue->hip;
        stick().Press({1, 0});
        Frames(turnFrames);
        const Vec3 from = hip->Position();
        stick().Release();
        Vec3 travel{0};
        for (int i = 0; i < 180 && hip; ++i) {
            if (!blue->IsDead()) travel = hip->Position() - from;  // up to the fall into the zone
            Frames(1);
        }
        travel.y = 0;
        return glm::length(travel);
    }
    Ref<BodyDriver> blue;
    bool Logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
};

TEST_F(PlayerFight, AReleaseWithNobodyInReachLashesAtNothingOnlyWhenTheClipSaysSo) {
    Arena(12);  // beyond the reach of 7
    ASSERT_EQ(player().opponentDetectorCollider->GetOpponent(), nullptr);
    Tap();
    EXPECT_EQ(player().State(), CharacterState::Normal);  // until the clip's ThrowWhip
    EXPECT_EQ(player().GrabTarget(), nullptr);
    EXPECT_TRUE(Logged("PlayerState: Normal"));
    player().ThrowWhip();
    EXPECT_EQ(player().State(), CharacterState::Throw);
    ASSERT_EQ(line().PositionCount(), 2);
    EXPECT_FALSE(line().useWorldSpace);
    EXPECT_FLOAT_EQ(line().GetPosition(1).z, 7 - 3.33f);
    EXPECT_FALSE(Get("OpponentManager/Player/WhipBody").ActiveSelf());
    // A press while lashing leaves the whip out; a release is ignored but logged.
    stick().Press();
    EXPECT_EQ(player().whip.rollWhip, 0);
    stick().Release();
    EXPECT_TRUE(Logged("PlayerState: Throw"));
    EXPECT_EQ(player().State(), CharacterState::Throw);
    player().EndThrowAnimation();
    EXPECT_EQ(player().State(), CharacterState::Normal);
    // The first press back in Normal pulls the whip home over 1/8 s.
    stick().Press();
    EXPECT_EQ(player().whip.rollWhip, 1);
    Frames(8);
    EXPECT_EQ(line().PositionCount(), 1);
    EXPECT_TRUE(Get("OpponentManager/Player/WhipBody").ActiveSelf());
}

TEST_F(PlayerFight, TheClipsRaiseTheLashTheEndOfTheThrowAndTheWhipsArrival) {
    Arena(12);
    Tap();
    EXPECT_TRUE(player().GetComponent<Animator>()->IsTriggerSet("Throw"));
    const double released = Time::Now();
    ASSERT_TRUE(RunUntil([&] { return player().State() == CharacterState::Throw; }, 1));
    const double lashed = Time::Now() - released;
    EXPECT_GT(lashed, 0.25);  // the throw clip lashes 0.3 s in
    EXPECT_LT(lashed, 0.4);
    EXPECT_EQ(line().PositionCount(), 2);
    ASSERT_TRUE(RunUntil([&] { return player().State() == CharacterState::Normal; }, 1));
    EXPECT_NEAR(Time::Now() - released - lashed, 0.5, 0.05);  // and ends at 0.8 s

    // With a body in reach the grab clip brings the whip to it about 0.4 s after the release.
    Teleport(Get("OpponentManager/Blue"), {0, 0, 0});
    Frames(30);  // the throw's fade back to idle is over
    Tap();
    const double caught = Time::Now();
    ASSERT_TRUE(RunUntil([&] { return player().GrabReady(); }, 1));
    EXPECT_NEAR(Time::Now() - caught, 0.4, 0.1);
    EXPECT_TRUE(opponent("Blue").IsRagdoll());
}

TEST_F(PlayerFight, ALashFromTheLastCatchsPoseStillLands) {
    // The whip let go while the body still holds the catch's pose (its clip over, not yet
    // faded out): the next lash plays the clip again, so the whip lands instead of hanging.
    Arena(4);
    Animator& anim = *player().GetComponent<Animator>();
    ASSERT_TRUE(anim.Play("Grab"));
    anim.SetBool("Grab", true);
    Frames(60);
    ASSERT_EQ(anim.CurrentState(), "Grab");
    anim.SetBool("Grab", false);  // as a release does, in the same frame as the lash
    Tap();
    ASSERT_TRUE(RunUntil([&] { return player().GrabReady(); }, 1)) << "the whip landed";
    EXPECT_TRUE(opponent("Blue").IsRagdoll());
}

TEST_F(PlayerFight, ACatchTurnsToTheTargetHoldsItStraightAheadAndDrawsTheCurve) {
    Arena(4);
    BlueMomentumUp();
    // Put Blue off to the side but still in the box, so the turn shows.
    Teleport(Get("OpponentManager/Blue"), {0.6f, 0, 0});
    Frames(2);
    ASSERT_EQ(player().opponentDetectorCollider->GetOpponent(), &BluePoint());
    const Vec3 target = BluePoint().transform().Position();
    Tap();
    EXPECT_EQ(player().State(), CharacterState::GrabbedOpponent);
    EXPECT_EQ(opponent("Blue").State(), CharacterState::IsGrabbed);
    EXPECT_TRUE(BluePoint().GetComponent<GrabObject>()->IsGrabbed());
    const Transform& endLine = *player().whip.endLine.Get();
    EXPECT_EQ(endLine.LocalPosition().x, 0);
    EXPECT_EQ(endLine.LocalPosition().y, 0);
    const Transform& pivot = *endLine.Parent();
    EXPECT_NEAR(endLine.LocalPosition().z, pivot.InverseTransformPoint(target).z, 1e-4f);
    // Not limp before the whip arrives, and no curve yet.
    EXPECT_FALSE(opponent("Blue").IsRagdoll());
    Frames(1);
    EXPECT_NE(line().PositionCount(), 13);
    Frames(8);  // the 0.1 s turn has ended: the player faces the target
    Vec3 toTarget = target - player().transform().Position();
    toTarget.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toTarget), player().transform().Forward()), 0.9999f);

    player().ThrowWhipAndGrab();
    EXPECT_TRUE(opponent("Blue").IsRagdoll());
    EXPECT_TRUE(BluePoint().GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_EQ(BluePoint().GetComponent<GrabObject>()->followingObject.Get(), &endLine);
    EXPECT_TRUE(player().GrabReady());
    Frames(1);
    EXPECT_EQ(line().PositionCount(), 13);
    EXPECT_TRUE(line().useWorldSpace);
    Frames(60);
    EXPECT_LT(math::Distance(BluePoint().transform().Position(), endLine.Position()), 0.05f);
    EXPECT_NEAR(math::Distance(line().GetPosition(12), BluePoint().transform().Position()), 0, 1e-3f);
}

TEST_F(PlayerFight, AThrowPushesTheCaptiveUpBy500AndTheCameraFollowsItForASecond) {
    Arena(4);
    Tap();
    player().ThrowWhipAndGrab();
    Frames(60);
    CameraMovement& camera = Get<CameraMovement>("CameraRig");
    ASSERT_EQ(camera.followingObject.Get(), player().hip.Get());
    Tap();
    EXPECT_TRUE(Logged("PlayerState: GrabbedOpponent"));
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_EQ(opponent("Blue").State(), CharacterState::Ragdoll);
    EXPECT_FALSE(BluePoint().GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_EQ(BluePoint().GetComponent<GrabObject>()->followingObject.Get(), nullptr);
    EXPECT_FALSE(BluePoint().GetComponent<GrabObject>()->IsGrabbed());
    EXPECT_EQ(player().whip.rollWhip, 1);
    EXPECT_EQ(camera.followingObject.Get(), &BluePoint().transform());
    // One physics step later the whole body carries the impulse, less a step of gravity.
    const double before = Time::Now();
    RunUntil([&] { return Time::Now() - before >= 0.02; }, 0.1f);
    EXPECT_NEAR(BlueMomentumUp(), 500 - BlueMass() * 9.81f * 0.02f, 25.0f);
    // The camera goes back to the player's hip a second after the throw.
    RunUntil([&] { return camera.followingObject.Get() != &BluePoint().transform(); }, 2);
    EXPECT_NEAR(Time::Now() - before, 1.0, 1.5 / 60);
    EXPECT_EQ(camera.followingObject.Get(), player().hip.Get());
    // The captive's grab point hangs under its own root again.
    EXPECT_EQ(BluePoint().transform().Parent(), &Get("OpponentManager/Blue").transform());
}

// How far a captive flies, on the ground, from the release: caught 4 m ahead, held for a
// second, then let go after `turnFrames` frames of full stick to the side.
TEST_F(PlayerFight, LetGoFromAStillHoldTheCaptiveGoesUpAndLandsNearby) {
    Arena(4);
    const float metres = Throw(0);
    std::printf("[ figures  ] thrown from a still hold: %.1f m\n", metres);
    EXPECT_LT(metres, 3.0f);
    EXPECT_FALSE(blue->IsDead());
}

TEST_F(PlayerFight, LetGoInTheSwingOfATurnTheCaptiveCrossesTheArenaAndLeavesIt) {
    Arena(4);
    const float metres = Throw(6);
    std::printf("[ figures  ] thrown six frames into a turn: %.1f m\n", metres);
    EXPECT_GT(metres, 8.0f);  // from the middle of the 16 m arena over its edge
    EXPECT_TRUE(blue && blue->hip->Position().y < -2) << "still on the arena";
}

TEST_F(PlayerFight, AReleaseBeforeTheWhipArrivesThrowsAtOnceAndTheCaptiveGetsUpLikeAnyThrownBody) {
    ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Blue", {0, 0, 0}, 180, true}}));
    Frames(3);
    auto& blue = Get<ComputerFighter>("OpponentManager/Blue");
    Tap();
    ASSERT_FALSE(player().GrabReady());
    Tap();
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_EQ(blue.State(), CharacterState::Ragdoll);
    EXPECT_TRUE(blue.IsRagdoll()) << "thrown, it flies limp";
    EXPECT_FALSE(BluePoint().GetComponent<GrabObject>()->IsGrabbed());
    // The clip's late arrival no longer catches anything.
    player().ThrowWhipAndGrab();
    EXPECT_FALSE(player().GrabReady());
    EXPECT_EQ(BluePoint().GetComponent<GrabObject>()->followingObject.Get(), nullptr);
    // It lands, stands up and fights again, the player still in its reach.
    ASSERT_TRUE(RunUntil([&] { return blue.State() == CharacterState::Normal; }, 8));
    EXPECT_FALSE(blue.IsRagdoll());
}

TEST_F(PlayerFight, AThrowOfACaptiveThatIsGoneOnlyRetractsTheWhip) {
    Arena(4);
    Tap();
    player().ThrowWhipAndGrab();
    Frames(5);
    world.DestroyImmediate(&Get("OpponentManager/Blue"));
    Frames(1);
    Tap();
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_EQ(player().whip.rollWhip, 1);
    EXPECT_EQ(Get<CameraMovement>("CameraRig").followingObject.Get(), player().hip.Get());
}

TEST_F(PlayerFight, CaughtThrownAndLandedThePlayerStandsUpThreeSecondsAfterItsFirstGroundContact) {
    Arena(12);
    PlayerController& p = player();
    // A holder catches the player: captive and limp; the mover's capsule is off.
    p.SetState(CharacterState::IsGrabbed);
    p.MakeRagdoll(true);
    EXPECT_TRUE(p.IsRagdoll());
    EXPECT_FALSE(Get<CharacterMover>("OpponentManager/Player").Enabled());
    Frames(90);  // lying on the ground as a captive schedules nothing
    EXPECT_FALSE(p.GroundDetected());
    // Thrown: up in the air, and limp until it lands.
    p.SetState(CharacterState::Ragdoll);
    p.hip->gameObject().GetComponent<Rigidbody>()->AddForce(Vec3(0, 400, 0), ForceMode::Impulse);
    ASSERT_TRUE(RunUntil([&] { return p.GroundDetected(); }, 5));
    const double landed = Time::Now();
    ASSERT_TRUE(RunUntil([&] { return !p.IsRagdoll(); }, 5));
    EXPECT_NEAR(Time::Now() - landed, 3.0, 1.5 / 60);
    EXPECT_EQ(p.State(), CharacterState::Normal);
    EXPECT_TRUE(Get<CharacterMover>("OpponentManager/Player").Enabled());
    // Standing on its feet again: the hip at its standing height.
    EXPECT_NEAR(p.hip->Position().y, p.GetComponent<RagdollBody>()->OriginalHipYPos(), 1e-3f);
}

TEST_F(PlayerFight, TheStandUpDoesNotLookAtTheStateAndOnlyTheFirstContactOfAFallCounts) {
    Arena(12);
    PlayerController& p = player();
    p.SetState(CharacterState::Ragdoll);
    p.MakeRagdoll(true);
    ASSERT_TRUE(RunUntil([&] { return p.GroundDetected(); }, 3));
    const double landed = Time::Now();
    p.OnGroundDetectedEvent().Invoke();  // a second contact schedules nothing new
    Frames(60);
    p.SetState(CharacterState::IsGrabbed);  // caught again meanwhile
    ASSERT_TRUE(RunUntil([&] { return !p.IsRagdoll(); }, 3));
    EXPECT_NEAR(Time::Now() - landed, 3.0, 1.5 / 60);
    EXPECT_EQ(p.State(), CharacterState::Normal);
    Frames(240);
    EXPECT_FALSE(p.IsRagdoll());  // no second stand-up is pending
}

TEST_F(PlayerFight, ThePlayersMarkersShowOnlyWhileItIsFreeAndUpdateOnEverySixthFrame) {
    Arena(12);
    PlayerController& p = player();
    GameObject& sign = Get("OpponentManager/Player/FootSign");
    GameObject& marker = p.opponentDetectorCollider->killRange->gameObject();
    struct Case {
        CharacterState state;
        bool shown;
    };
    for (const Case c : {Case{CharacterState::GrabbedOpponent, false}, Case{CharacterState::Throw, true},
                         Case{CharacterState::IsGrabbed, false}, Case{CharacterState::Normal, true}}) {
        p.SetState(c.state);
        while (Time::FrameCount() % 6 != 5) Frames(1);
        EXPECT_NE(sign.ActiveSelf(), c.shown);  // not yet: the last look frame saw the previous state
        Frames(1);
        EXPECT_EQ(sign.ActiveSelf(), c.shown);
        EXPECT_EQ(marker.ActiveSelf(), c.shown);
    }
}

TEST_F(PlayerFight, EachLongerWhipGrowsTheReachTheBoxAndTheMarkerAtOnce) {
    Arena(12);
    PlayerController& p = player();
    OpponentDetectorCollider& detector = *p.opponentDetectorCollider.Get();
    EXPECT_FLOAT_EQ(detector.whipLength, 7);
    for (int i = 0; i < 4; ++i) p.IncreaseWhipLength();
    EXPECT_FLOAT_EQ(p.whipLength, 9);
    EXPECT_FLOAT_EQ(detector.whipLength, 9);
    EXPECT_FLOAT_EQ(detector.currentCollider->Size().z, 9);
    EXPECT_FLOAT_EQ(detector.currentCollider->Center().z, 4.5f);
    EXPECT_FLOAT_EQ(detector.killRange->LocalScale().y, 1.8f);
    p.ThrowWhip();
    EXPECT_FLOAT_EQ(line().GetPosition(1).z, 9 - 3.33f);
}

}  // namespace
}  // namespace lf::test
