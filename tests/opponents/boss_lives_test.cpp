// A boss with lives: every landing of a throw or a blast costs one and it gets up again; the
// landing that spends the last puts it out where it lies, counted once in the head count, and
// the pips over its head show what is left all along.
#include <gtest/gtest.h>

#include "combat/fight_scene.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "opponents/boss_controller.h"
#include "opponents/explosion.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/text.h"

namespace lf::test {
namespace {

using nlohmann::json;

class BossLives : public FightScene {
protected:
    BossLives() { TweenModule::For(world); }

    // The player and Blue (a fighter) far off, the boss of the template with `lives` standing
    // still in the middle, and a floating bomb of a soft blast beside it.
    void Arena(int lives) {
        json boss = {{"name", "Boss"},
                     {"template", "boss"},
                     {"position", {0, 0, 0}},
                     {"components", json::array({{{"type", "BossController"}, {"fields", {{"lives", lives}}}},
                                                 {{"type", "BossMoveController"}, {"fields", {{"inactive", true}}}}})}};
        json bomb = {{"name", "Bomb"},
                     {"template", "bomb"},
                     {"position", {1.2, 0.5, 0}},
                     {"overrides",
                      {{"GrabPoint",
                        {{"components", json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}})}}},
                       // A soft blast, so the boss lands on the arena rather than far off it.
                       {"GrabPoint/BlastTrigger",
                        {{"components",
                          json::array({{{"type", "Explosion"}, {"fields", {{"power", 15}, {"upForce", 1}}}}})}}}}}};
        json scene = FightSceneJson({"Player", {6, 0, -6}}, {{"Blue", {-6, 0, -6}, 180, true}}, json::object(),
                                    json::array({bomb}));
        for (json& o : scene["objects"])
            if (o["name"] == "OpponentManager") o["children"].push_back(boss);
        ASSERT_TRUE(LoadFight(scene));
        GameManager::Instance()->SetGameStarted(true);
        boss_ = &Get<BossController>("OpponentManager/Boss");
    }
    // Kept from the start: a boss put out leaves the roster's children, and its path with them.
    BossController& boss() { return *boss_; }
    std::string Count() { return Get<Text>("HUD/Count").text; }
    // As a holder's fling leaves it: limp in Ragdoll, a metre and a half up.
    void Throw() {
        boss().SetState(CharacterState::Ragdoll);
        boss().MakeRagdoll(true);
        Teleport(boss().gameObject(), boss().transform().Position() + Vec3(0, 1.5f, 0));
    }
    bool Landed() {
        return RunUntil([&] { return boss().GroundDetected(); }, 3);
    }
    BossController* boss_ = nullptr;
    bool StoodUp() {
        return RunUntil([&] { return !boss().IsRagdoll(); }, 3);
    }
    // Which pips show, and lit or spent: "LLS" for three pips, two of them lit.
    std::string Pips() {
        std::string shown;
        Transform& row = *boss().lifePips;
        if (!row.gameObject().ActiveInHierarchy()) return "hidden";
        for (int i = 0; i < row.ChildCount(); ++i) {
            GameObject& pip = row.GetChild(i)->gameObject();
            if (!pip.ActiveSelf()) continue;
            shown += pip.GetComponent<SpriteRenderer>()->color == boss().pipColor ? 'L' : 'S';
        }
        return shown;
    }
};

TEST_F(BossLives, EachLandingCostsALifeAndTheLastPutsTheBossOutCountedOnce) {
    Arena(3);
    EXPECT_EQ(Pips(), "LLL");
    EXPECT_EQ(Count(), "2");
    const char* afterLanding[] = {"LLS", "LSS"};
    for (int landing = 0; landing < 2; ++landing) {
        Throw();
        Frames(2);
        EXPECT_EQ(boss().LivesLeft(), 3 - landing) << "nothing is spent in the air";
        ASSERT_TRUE(Landed()) << landing;
        EXPECT_EQ(boss().LivesLeft(), 2 - landing);
        EXPECT_EQ(Pips(), afterLanding[landing]);
        ASSERT_TRUE(StoodUp()) << "it gets up again after landing " << landing;
        EXPECT_EQ(Count(), "2") << "still in the fight";
        EXPECT_FALSE(boss().Defeated());
        Frames(70);  // Normal again a second after standing
    }
    // The pips ride over its head wherever it went.
    const Vec3 overHead = boss().hip->Position() + Vec3(0, boss().pipHeight, 0);
    EXPECT_LT(glm::length(boss().lifePips->Position() - overHead), 0.05f);

    Throw();
    ASSERT_TRUE(Landed());
    EXPECT_EQ(boss().LivesLeft(), 0);
    EXPECT_TRUE(boss().Defeated());
    EXPECT_TRUE(boss().IsDead());
    EXPECT_EQ(Pips(), "hidden");
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(OpponentManager::Instance()->OpponentsInPlay(), 1);
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f) << "an opponent out lengthens the whip";
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::None) << "Blue still fights";
    Frames(240);
    EXPECT_TRUE(boss().IsRagdoll()) << "out for good: it never gets up";

    // Its body thrown off the arena afterwards is not counted a second time.
    Teleport(boss().gameObject(), {0, -9, 0});
    Frames(10);
    EXPECT_EQ(Count(), "1");
    EXPECT_FLOAT_EQ(player().whipLength, 7.5f);
}

TEST_F(BossLives, TheLastLifeSpentWinsTheLevelWhenNoOtherOpponentIsLeft) {
    Arena(1);
    Teleport(Get("OpponentManager/Blue"), {-6, -9, -6});
    ASSERT_TRUE(RunUntil([&] { return Count() == "1"; }, 1));
    Throw();
    ASSERT_TRUE(Landed());
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::Won);
    ASSERT_TRUE(RunUntil([&] { return Get("HUD/EndLevelPanel").ActiveSelf(); }, 2.5f));
}

TEST_F(BossLives, ABlastIsAHitLikeAThrowAndTheCountStaysRight) {
    Arena(2);
    Explosion& blast = Get<Explosion>("Bomb/GrabPoint/BlastTrigger");
    blast.Explode();
    EXPECT_EQ(boss().State(), CharacterState::Ragdoll);
    EXPECT_FALSE(Get<GrabObject>("OpponentManager/Boss/GrabPoint").IsGrabbed()) << "a whip may catch it meanwhile";
    EXPECT_EQ(Count(), "2") << "a boss with a life left stays in the count";
    EXPECT_EQ(OpponentManager::Instance()->OpponentsInPlay(), 2);
    ASSERT_TRUE(Landed());
    EXPECT_EQ(boss().LivesLeft(), 1);
    EXPECT_EQ(Pips(), "LS");
    ASSERT_TRUE(StoodUp()) << "a blast does not keep a boss with lives down";
    EXPECT_EQ(Count(), "2");
    Frames(70);

    Teleport(Get("Bomb"), boss().hip->Position() + Vec3(1, 0, 0));
    blast.Explode();
    ASSERT_TRUE(Landed());
    EXPECT_TRUE(boss().Defeated());
    EXPECT_EQ(Count(), "1") << "out once, at the landing that spent its last life";
    EXPECT_EQ(OpponentManager::Instance()->OpponentsInPlay(), 1);
}

TEST_F(BossLives, ABossWithoutLivesGetsUpFromEveryLandingAndShowsNoPips) {
    Arena(0);
    EXPECT_EQ(Pips(), "hidden");
    for (int landing = 0; landing < 2; ++landing) {
        Throw();
        ASSERT_TRUE(Landed());
        ASSERT_TRUE(StoodUp()) << landing;
        Frames(70);
    }
    EXPECT_FALSE(boss().Defeated());
    EXPECT_EQ(Count(), "2");
}

}  // namespace
}  // namespace lf::test
