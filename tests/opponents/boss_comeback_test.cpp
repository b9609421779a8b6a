// A boss with lives that falls off the arena is not out: the fall costs a life, and the boss
// drops back from the sky onto a safe spot of the floor and fights again; the fall of its last
// life puts it out, counted once. Whips that hold it let go, and it lets go of what it holds.
#include <gtest/gtest.h>

#include <string>

#include "combat/fight_scene.h"
#include "combat/grab_object.h"
#include "combat/hit_feedback.h"
#include "flow/death_zone.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "opponents/boss_controller.h"
#include "opponents/explosion.h"
#include "opponents/opponent_controller.h"
#include "opponents/return_spot.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/text.h"

namespace lf::test {
namespace {

using nlohmann::json;

// The fight arena (a 16 m floor, the zone 8 m under it) with a navigation mesh on its floor.
class BossComeback : public FightScene {
protected:
    BossComeback() {
        NavModule::For(world);
        TweenModule::For(world);
    }

    // The player at `playerAt`, the boss of the template with `lives` at the middle facing +z
    // (away from the player), standing still; `others` as FightSceneJson places them.
    void Arena(int lives, Vec3 playerAt = {0, 0, -4}, const std::vector<Fighter>& others = {},
               const json& extra = json::array()) {
        json boss = {{"name", "Boss"},
                     {"template", "boss"},
                     {"position", {0, 0, 0}},
                     {"components", json::array({{{"type", "BossController"}, {"fields", {{"lives", lives}}}},
                                                 {{"type", "BossMoveController"}, {"fields", {{"inactive", true}}}}})}};
        json objects = extra;
        objects.push_back({{"name", "Feel"}, {"components", json::array({{{"type", "HitFeedback"}}})}});
        json scene = FightSceneJson({"Player", playerAt}, others, json::object(), objects);
        for (json& o : scene["objects"]) {
            if (o["name"] == "OpponentManager") o["children"].push_back(boss);
            if (o["name"] == "Ground")
                o["components"].push_back(
                    {{"type", "NavMeshSettings"}, {"fields", {{"agentRadius", 0.4}, {"agentHeight", 1.8}}}});
        }
        ASSERT_TRUE(LoadFight(scene));
        GameManager::Instance()->SetGameStarted(true);
        boss_ = &Get<BossController>("OpponentManager/Boss");
    }
    BossController& boss() { return *boss_; }
    GrabObject& bossGrabPoint() { return *boss().selfGrabObject->GetComponent<GrabObject>(); }
    bool Catchable() { return bossGrabPoint().IsCatchable(); }
    std::string Count() { return Get<Text>("HUD/Count").text; }
    // Limp in Ragdoll, as a holder's fling leaves it, and then over the edge at `x`.
    void ThrowOff(float x = 20) {
        boss().SetState(CharacterState::Ragdoll);
        boss().MakeRagdoll(true);
        Teleport(boss().gameObject(), {x, -9, 0});
    }
    // The zone meets one of its limbs, wherever the body is.
    void Fall() { Get<DeathZone>("Zone").OnTriggerEnter(*boss().hip->gameObject().GetComponent<Collider>()); }
    bool Back() {
        return RunUntil([&] { return boss().ComingBack(); }, 0.2f) && RunUntil([&] { return !boss().ComingBack(); }, 4);
    }
    // Where the navigation mesh has the floor under `p`, within a few centimetres.
    static bool OnMesh(const Vec3& p) {
        NavMeshHit hit;
        return NavModule::Get()->Mesh().SamplePosition(p, 0.3f, hit) && glm::distance(hit.position, p) < 0.1f;
    }
    static float GroundDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
    Vec3 PlayerAt() { return player().hip->Position(); }

    BossController* boss_ = nullptr;
};

TEST_F(BossComeback, AFallWithLivesLeftCostsOneAndTheBossLandsBackOnTheFloorAndFights) {
    // The player 4.5 m off the spawn: clear of it, and in the reach of a boss that faces it.
    Arena(3, {0, 0, -4.5f}, {{"Blue", {-6, 0, 6}, 0, true}});
    EXPECT_EQ(Count(), "2");
    const Vec3 grabPointAtRest = bossGrabPoint().transform().Position();
    ThrowOff();
    ASSERT_TRUE(RunUntil([&] { return boss().ComingBack(); }, 0.2f));
    EXPECT_EQ(boss().LivesLeft(), 2);
    EXPECT_FALSE(boss().IsDead());
    EXPECT_FALSE(Catchable()) << "nobody catches it on its way back";
    float shake = 0, highest = -10;
    int livesSeen = 2;
    ASSERT_TRUE(RunUntil(
        [&] {
            shake = std::max(shake, HitFeedback::Instance()->ShakeStrength());
            highest = std::max(highest, boss().transform().Position().y);
            livesSeen = std::min(livesSeen, boss().LivesLeft());
            EXPECT_EQ(Count(), "2") << "still in the head count all the way back";
            return !boss().ComingBack();
        },
        4));
    EXPECT_EQ(livesSeen, 2) << "the rest of its limbs coming into the zone cost nothing more";
    EXPECT_GT(shake, 0.2f) << "it lands with a thud";
    EXPECT_GT(highest, boss().comebackHeight * 0.8f) << "it drops from the sky";
    const Vec3 at = boss().transform().Position();
    EXPECT_LT(glm::distance(at, boss().SpawnPoint()), 0.3f) << "back where it began, the player being clear of it";
    EXPECT_TRUE(OnMesh(at));
    EXPECT_FALSE(boss().IsRagdoll());
    EXPECT_EQ(boss().State(), CharacterState::Normal);
    EXPECT_TRUE(Catchable());
    Frames(30);
    EXPECT_LT(glm::distance(bossGrabPoint().transform().Position(), grabPointAtRest), 0.3f)
        << "its grab point came back with it, where whips reach it";
    EXPECT_FLOAT_EQ(player().whipLength, 7.0f) << "not out: the player's whip stays as it was";
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::None);
    // It came down facing the player, who is in its reach: it lashes at once.
    EXPECT_TRUE(RunUntil([&] { return boss().State() == CharacterState::GrabbedOpponent; }, 1.0f));
}

TEST_F(BossComeback, TheFallOfTheLastLifePutsItOutOnceAndWins) {
    Arena(2, {5, 0, -5});
    ThrowOff();
    ASSERT_TRUE(Back());
    EXPECT_EQ(boss().LivesLeft(), 1);
    EXPECT_EQ(Count(), "1");
    Frames(90);
    ThrowOff(-20);
    ASSERT_TRUE(RunUntil([&] { return boss().IsDead(); }, 0.2f));
    EXPECT_FALSE(boss().ComingBack());
    EXPECT_EQ(boss().LivesLeft(), 0);
    EXPECT_EQ(Count(), "0");
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f);
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::Won);
    Frames(30);  // the rest of its limbs come in
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f) << "the whip grows once";
    ASSERT_TRUE(RunUntil([&] { return Get("HUD/EndLevelPanel").ActiveSelf(); }, 2.5f));
}

// {lives, the throw's landing comes before its fall}: what is left, and whether it is out.
struct OneFrame {
    int lives;
    bool landsFirst;
    int livesLeft;
    bool out;
};

class BossLandsAndFallsInOneFrame : public BossComeback, public ::testing::WithParamInterface<OneFrame> {};

TEST_P(BossLandsAndFallsInOneFrame, OneThrowCostsOneLifeAndTheOutIsCountedOnce) {
    const OneFrame c = GetParam();
    Arena(c.lives, {5, 0, -5}, {{"Blue", {-6, 0, 6}, 0, true}});
    boss().SetState(CharacterState::Ragdoll);
    boss().MakeRagdoll(true);
    // Both in one frame: a limp part touches the ground, and the body is over the edge.
    if (c.landsFirst) boss().OnGroundDetectedEvent().Invoke();
    Fall();
    if (!c.landsFirst) boss().OnGroundDetectedEvent().Invoke();
    Frames(30);
    EXPECT_EQ(boss().LivesLeft(), c.livesLeft);
    EXPECT_EQ(boss().IsDead(), c.out);
    EXPECT_EQ(Count(), c.out ? "1" : "2");
    EXPECT_FLOAT_EQ(player().whipLength, c.out ? 7.5f : 7.0f);
    if (c.out) return;
    ASSERT_TRUE(RunUntil([&] { return !boss().ComingBack(); }, 4));
    EXPECT_TRUE(OnMesh(boss().transform().Position()));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, BossLandsAndFallsInOneFrame,
                         ::testing::Values(OneFrame{2, true, 1, false}, OneFrame{2, false, 1, false},
                                           OneFrame{1, true, 0, true}, OneFrame{1, false, 0, true}));

TEST_F(BossComeback, ABlastThatSendsItOverCostsOneLifeAndItComesBack) {
    json bomb = {{"name", "Bomb"},
                 {"template", "bomb"},
                 {"position", {1.2, 0.5, 0}},
                 {"overrides",
                  {{"GrabPoint",
                    {{"components", json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}})}}}}}};
    Arena(3, {5, 0, -5}, {}, json::array({bomb}));
    Explosion& blast = Get<Explosion>("Bomb/GrabPoint/BlastTrigger");
    blast.Explode();
    ASSERT_EQ(boss().State(), CharacterState::Ragdoll);
    Teleport(boss().gameObject(), {20, -9, 0});
    // A second blast right on it as it stands up in the sky for its drop passes it by.
    ASSERT_TRUE(RunUntil([&] { return boss().ComingBack() && !boss().IsRagdoll(); }, 2));
    Teleport(Get("Bomb"), boss().hip->Position());
    blast.Explode();
    EXPECT_FALSE(boss().IsRagdoll());
    EXPECT_TRUE(boss().ComingBack());
    ASSERT_TRUE(RunUntil([&] { return !boss().ComingBack(); }, 4));
    EXPECT_EQ(boss().LivesLeft(), 2);
    EXPECT_EQ(boss().State(), CharacterState::Normal);
    EXPECT_FALSE(bossGrabPoint().IsGrabbed()) << "free for the whips again";
}

TEST_F(BossComeback, ThePlayersWhipLetsGoOfABossThatFallsFromIt) {
    Arena(3, {0, 0, -4.5f});       // clear of the spawn, which is in its reach
    boss().attackInterval = 1000;  // it lands facing the player: no catch of its own here
    Frames(5);
    stick().Press();
    stick().Release();  // the lash
    player().ThrowWhipAndGrab();
    ASSERT_TRUE(player().GrabReady());
    ASSERT_EQ(bossGrabPoint().followingObject.Get(), player().EndLine());
    ThrowOff();
    ASSERT_TRUE(RunUntil([&] { return boss().ComingBack(); }, 0.2f));
    EXPECT_EQ(player().State(), CharacterState::Normal);
    EXPECT_EQ(player().Captive(), nullptr);
    EXPECT_FALSE(player().GrabReady());
    EXPECT_EQ(bossGrabPoint().followingObject.Get(), nullptr);
    ASSERT_TRUE(Back());
    Frames(60);
    EXPECT_GT(GroundDistance(boss().hip->Position(), PlayerAt()), 3.0f) << "not pulled back to the player's hold";
    // The next release lashes anew rather than throwing what is gone, and catches it again.
    ASSERT_EQ(player().State(), CharacterState::Normal);
    stick().Press();
    stick().Release();
    EXPECT_EQ(player().GrabTarget(), &bossGrabPoint().gameObject());
    player().ThrowWhipAndGrab();
    EXPECT_TRUE(player().GrabReady());
}

TEST_F(BossComeback, AnOpponentHoldingTheBossLetsGoAndNeverFlingsIt) {
    // Red faces the boss's back from 3 m and catches it; the boss faces away and sees nobody.
    Arena(3, {6, 0, -6}, {{"Red", {0.2f, 0, -3}, 0, true}});
    OpponentController& red = Get<OpponentController>("OpponentManager/Red");
    ASSERT_TRUE(RunUntil([&] { return red.GrabReady(); }, 3));
    ASSERT_EQ(red.Captive(), static_cast<ICharacterController*>(&boss()));
    Fall();
    ASSERT_TRUE(boss().ComingBack());
    EXPECT_FALSE(red.GrabReady());
    EXPECT_EQ(red.Captive(), nullptr);
    EXPECT_EQ(red.State(), CharacterState::Normal);
    // Out of the way and facing away, so that it cannot catch the boss anew (nor keep it in
    // its reach box from before); a spin left running would go on wherever it is.
    red.transform().SetRotation(math::Euler({0, 200, 0}));
    Teleport(red.gameObject(), {-1, 0, -7});
    ASSERT_TRUE(Back());
    // Past the moment the spin would have flung it: it stands where it landed.
    const Vec3 landed = boss().transform().Position();
    Frames(150);
    EXPECT_LT(glm::distance(boss().transform().Position(), landed), 0.5f);
    EXPECT_FALSE(boss().IsRagdoll());
}

TEST_F(BossComeback, ABossHoldingACaptiveWhenItFallsLetsItGoWithoutTheFling) {
    // Blue stands in the boss's reach ahead of it and is caught.
    Arena(3, {6, 0, -6}, {{"Blue", {0.2f, 0, 3}, 180}});
    ASSERT_TRUE(RunUntil([&] { return boss().GrabReady(); }, 2));
    ICharacterController& blue = opponent("Blue");
    ASSERT_EQ(boss().Captive(), &blue);
    // Knocked limp and over the edge with Blue still on its whip.
    boss().SetState(CharacterState::Ragdoll);
    boss().MakeRagdoll(true);
    Fall();
    ASSERT_TRUE(boss().ComingBack());
    EXPECT_EQ(boss().Captive(), nullptr);
    EXPECT_FALSE(boss().GrabReady());
    EXPECT_EQ(blue.State(), CharacterState::Ragdoll);
    const GrabObject& bluePoint = Get<GrabObject>("OpponentManager/Blue/GrabPoint");
    EXPECT_FALSE(bluePoint.IsGrabbed());
    EXPECT_EQ(bluePoint.followingObject.Get(), nullptr);
    // No fling comes for it: Blue drops where it hung rather than flying 500 up.
    float highest = 0;
    RunUntil(
        [&] {
            highest = std::max(highest, blue.HipTransform()->Position().y);
            return false;
        },
        2);
    EXPECT_LT(highest, 3.0f);
}

// Where it comes back: its spawn point or the floor nearest its fall, on the mesh, clear of
// the player; the farther of the two when neither is clear.
TEST_F(BossComeback, TheReturnSpotIsOnTheMeshAndClearOfThePlayer) {
    Arena(3, {6, 0, -6});
    struct Case {
        const char* what;
        Vec3 spawn;
        Vec3 player;
        float clearance;
        Vec3 expected;
    };
    const Vec3 fall{20, -9, 0};
    const Vec3 edge{7.5f, 0, 0};  // the floor's rim nearest the fall, about the agent's radius in
    const Case cases[] = {
        {"the player far off: the spawn", {0, 0, 0}, {6, 0, -6}, 4, {0, 0, 0}},
        {"the player on the spawn: the floor by the fall", {0, 0, 0}, {0, 0, 0}, 4, edge},
        {"neither clear: the farther, by the fall", {0, 0, 0}, {3, 0, 0}, 10, edge},
        {"neither clear: the farther, the spawn", {0, 0, 0}, {5, 0, 0}, 10, {0, 0, 0}},
        {"a spawn off the floor: the floor by the fall", {30, 0, 30}, {-6, 0, -6}, 4, edge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 spot =
            ChooseReturnSpot({.spawn = c.spawn, .fellAt = fall, .player = &c.player, .clearance = c.clearance});
        EXPECT_TRUE(OnMesh(spot));
        EXPECT_LT(GroundDistance(spot, c.expected), 0.3f) << spot.x << ", " << spot.z;
    }
}

TEST_F(BossComeback, ItNeverComesDownOnThePlayerWhoStandsOnItsSpawn) {
    Arena(3, {0.5f, 0, -0.5f});
    ThrowOff(-20);
    ASSERT_TRUE(Back());
    const Vec3 at = boss().transform().Position();
    EXPECT_TRUE(OnMesh(at));
    EXPECT_GE(GroundDistance(at, PlayerAt()), boss().comebackClearance - 0.5f);
    EXPECT_LT(at.x, -6.0f) << "on the floor nearest its fall";
}

}  // namespace
}  // namespace lf::test
