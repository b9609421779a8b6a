// Walking and turning with the stick: nothing before the first press, camera-relative moves at
// the run speed, turning on the spot while the whip is busy, and a player walked off the edge
// falls even when the stick is let go.
#include <gtest/gtest.h>

#include "combat/character_movement.h"
#include "combat/fight_scene.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/input/collider_pointer.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace lf::test {
namespace {

// A settled player on the floor with one opponent, Blue, almost 12 m away. The press starts the
// game, not the deflection of the stick alone, so tests that expect movement press first.
class Walking : public FightScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Blue", {6, 0, 6}, 180}}));
        Frames(5);  // settled on the ground
    }
    Transform& root() { return player().transform(); }
    Animator& anim() { return *player().GetComponent<Animator>(); }
    // Drops the height, so the checks measure ground travel and a settling step does not count.
    Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

// Hold deflects the stick without a press. Idle is expected false as well as Walk, so movement may
// not write even a standing pose to the animator before play starts.
TEST_F(Walking, BeforeTheFirstPressNothingMovesTurnsOrAnimates) {
    stick().Hold({1, 0});
    const Vec3 at = root().Position();
    const Quat facing = root().Rotation();
    Frames(30);
    EXPECT_EQ(root().Position(), at);
    EXPECT_EQ(root().Rotation(), facing);
    EXPECT_FALSE(anim().GetBool("Walk"));
    EXPECT_FALSE(anim().GetBool("Idle"));
    EXPECT_FALSE(Get<GameManager>("GameManager").GameStarted());
    stick().Press({1, 0});
    EXPECT_TRUE(Get<GameManager>("GameManager").GameStarted());
}

TEST_F(Walking, APressOnTheCharactersOwnColliderStartsPlayButAPressBesideItDoesNot) {
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vec3 body = root().Position() + Vec3(0, 0.9f, 0);
    const Vec3 onScreen = camera->WorldToScreenPoint(body);
    const Vec3 beside = camera->WorldToScreenPoint(body + Vec3(2.5f, 0, 0));
    GameManager& game = Get<GameManager>("GameManager");
    ColliderPointer& pointer = ColliderPointer::For(world);
    // The miss comes first: once the game has started, a later press could no longer show which of
    // the two did it.
    pointer.Press(0, {beside.x, beside.y});
    pointer.Release(0);
    Frames(1);
    EXPECT_FALSE(game.GameStarted());
    pointer.Press(0, {onScreen.x, onScreen.y});
    EXPECT_EQ(pointer.Pressed(0), &player().gameObject());
    EXPECT_TRUE(game.GameStarted());
    pointer.Release(0);
}

TEST_F(Walking, TheStickWalksAtFiveMetresASecondAtFullDeflectionAndAQuarterAsFastAtHalf) {
    struct Case {
        Vec2 stick;
        float speed;       // squared deflection
        float metresIn1s;  // ground travel
    };
    for (const Case c : {Case{{0, 1}, 1, 5}, Case{{0, 0.5f}, 0.25f, 2.5f}, Case{{0, -1}, 1, 5}}) {
        // Each case starts from the centre: 5 warm-up frames and 60 measured ones at 5 m/s cover
        // about 5.4 m, which stays on a floor that ends 8 m out.
        Teleport(player().gameObject(), {0, 0, 0});
        // Facing the way of the stick leaves no turn to finish while the distance is measured.
        root().SetRotation(math::LookRotation(glm::normalize(Vec3(0, 0, c.stick.y))));
        stick().Press(c.stick);
        Frames(5);
        const Vec3 from = root().Position();
        Frames(60);
        EXPECT_FLOAT_EQ(Get<CharacterMovement>("OpponentManager/Player").speed, c.speed);
        EXPECT_NEAR(glm::length(Flat(root().Position() - from)), c.metresIn1s, 0.01f) << c.stick.y;
        EXPECT_NEAR(root().Position().y, from.y, 0.01f);  // the downward push holds it to the floor
        EXPECT_TRUE(anim().GetBool("Walk"));
        EXPECT_FALSE(anim().GetBool("Idle"));
        stick().Release();
        // Letting the stick go also lashes the whip, so the throw animation is ended by hand
        // before Walk and Idle are read.
        player().EndThrowAnimation();
        Frames(1);
        EXPECT_FALSE(anim().GetBool("Walk"));
        EXPECT_TRUE(anim().GetBool("Idle"));
        Frames(60);  // the lash at nothing is over
        player().EndThrowAnimation();
    }
}

// Turning by 10 / 60 of the remaining angle takes 90 degrees to 75, then to 62.5, so the steps
// shrink and the goal is not overshot.
TEST_F(Walking, MovesAreRelativeToTheCameraAndTheTurnTakesASixthOfWhatIsLeftEachFrame) {
    stick().Press({1, 0});  // right on screen is +x for a camera looking along +z
    Quat before = root().Rotation();
    const Quat goal = math::LookRotation(Vec3(1, 0, 0));
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        const float left = glm::degrees(glm::angle(glm::inverse(root().Rotation()) * goal));
        const float was = glm::degrees(glm::angle(glm::inverse(before) * goal));
        EXPECT_NEAR(left, was * (1 - 10.0f / 60), 0.05f) << i;
        before = root().Rotation();
    }
    const Vec3 from = root().Position();
    Frames(30);
    const Vec3 moved = Flat(root().Position() - from);
    // 30 frames at 5 m/s give 2.5 m. About 40 percent of the turn was still left when this stretch
    // began (5/6 to the fifth power), yet z must stay near 0: travel follows the stick, not the
    // facing.
    EXPECT_GT(moved.x, 2.4f);
    EXPECT_NEAR(moved.z, 0, 0.01f);
    // A camera looking straight down has no forward on the ground: up on the stick does nothing.
    Get("CameraRig").transform().SetRotation(math::Euler({90, 0, 0}));
    stick().Hold({0, 1});
    const Vec3 still = root().Position();
    Frames(20);
    EXPECT_NEAR(glm::length(Flat(root().Position() - still)), 0, 1e-4f);
    stick().Hold({1, 0});
    Frames(20);
    // The camera's right stays level when it looks down, so this direction still works: 20 frames
    // at 5 m/s give about 1.67 m.
    EXPECT_GT(root().Position().x - still.x, 1.5f);
}

TEST_F(Walking, WhileTheWhipIsBusyThePlayerTurnsOnTheSpotAndWhileLimpItDoesNothing) {
    struct Case {
        CharacterState state;
        bool turns;
    };
    for (const Case c : {Case{CharacterState::GrabbedOpponent, true}, Case{CharacterState::Throw, true},
                         Case{CharacterState::IsGrabbed, false}, Case{CharacterState::Ragdoll, false}}) {
        // A press with a centred stick starts the game without walking the player away.
        stick().Press({0, 0});
        stick().Hold({0, 0});
        player().SetState(CharacterState::Normal);
        root().SetRotation(math::Identity());
        Frames(2);
        // Walk is cleared by hand, so a true value later has to come from movement, and the limp
        // cases must leave it false.
        anim().SetBool("Walk", false);
        anim().SetBool("Idle", true);
        player().SetState(c.state);
        stick().Hold({1, 0});
        const Vec3 at = root().Position();
        Frames(20);
        EXPECT_NEAR(glm::length(Flat(root().Position() - at)), 0, 1e-4f) << static_cast<int>(c.state);
        EXPECT_EQ(root().Rotation() != math::Identity(), c.turns) << static_cast<int>(c.state);
        EXPECT_EQ(anim().GetBool("Walk"), c.turns) << static_cast<int>(c.state);
    }
}

// The stick stays pressed throughout, so only the stop flag explains the standstill, and lifting
// it needs no new press. Half a second of walking then gives up to 2.5 m.
TEST_F(Walking, StopMovementHoldsThePlayerInIdleUntilItIsLifted) {
    CharacterMovement& walk = Get<CharacterMovement>("OpponentManager/Player");
    stick().Press({0, 1});
    walk.StopMovement(true);
    const Vec3 at = root().Position();
    Frames(30);
    EXPECT_NEAR(glm::length(Flat(root().Position() - at)), 0, 1e-4f);
    EXPECT_TRUE(anim().GetBool("Idle"));
    EXPECT_FALSE(anim().GetBool("Walk"));
    walk.StopMovement(false);
    Frames(30);
    EXPECT_GT(root().Position().z - at.z, 2.0f);
}

TEST_F(Walking, APlayerWalkedOffTheEdgeKeepsFallingWhenTheStickIsLetGo) {
    // Half a metre from the floor's edge at z = -8.
    Teleport(player().gameObject(), {0, 0, -7.5f});
    root().SetRotation(math::LookRotation(Vec3(0, 0, -1)));
    stick().Press({0, -1});
    // Below -0.3 the player has left the floor, whose top is at 0, but is still well above the
    // death zone, which begins at y = -6.
    ASSERT_TRUE(RunUntil([&] { return root().Position().y < -0.3f; }, 2));
    stick().Release();  // over the void
    player().EndThrowAnimation();
    PlayerController* p = &player();
    EXPECT_TRUE(RunUntil([&] { return p->IsDead(); }, 2));
}

// Aiming a throw: with a real captive on the whip the stick turns the player on the spot, so
// aiming never walks it off the edge, and the captive swings round on the hold point with it.
class HoldingACaptive : public FightScene {};

TEST_F(HoldingACaptive, TheStickTurnsThePlayerOnTheSpotAndTheCaptiveSwingsRoundWithIt) {
    ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Blue", {0, 0, 0}, 180}}));
    Frames(5);
    stick().Press();
    stick().Release();  // the lash
    // The grab is triggered by a direct call. The captive needs the frames after it to arrive, and
    // the turn is tested only once GrabReady holds.
    player().ThrowWhipAndGrab();
    Frames(60);  // pulled in
    ASSERT_EQ(player().Captive(), &opponent("Blue"));
    ASSERT_TRUE(player().GrabReady());
    Transform& root = player().transform();
    const Vec3 at = root.Position();
    stick().Press({1, 0});
    Frames(60);
    const Vec3 moved = root.Position() - at;
    EXPECT_NEAR(glm::length(Vec3(moved.x, 0, moved.z)), 0, 1e-3f) << "turned, not walked";
    EXPECT_GT(root.Forward().x, 0.95f) << "facing the stick's right";
    EXPECT_EQ(player().State(), CharacterState::GrabbedOpponent) << "still holding";
    const Vec3 captive = Get("OpponentManager/Blue/GrabPoint").transform().Position();
    EXPECT_GT(captive.x - at.x, 1.0f) << "the captive came round to the player's right";
    // The hold point turns with the player, so the captive is compared with where that point is
    // now, not where it was at the grab.
    EXPECT_LT(glm::length(captive - player().EndLine()->Position()), 0.5f);
}

}  // namespace
}  // namespace lf::test
