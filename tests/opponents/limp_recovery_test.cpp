// Every limp body gets up again or falls out, whatever happened to it while it was limp: caught
// while holding a captive and thrown before its own spin ended, lying across a crack, lying on
// what is not ground; and what a knock-out, a lash cut short and a win leave behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/fight_scene.h"
#include "combat/grab_object.h"
#include "flow/game_manager.h"
#include "opponents/computer_fighter.h"
#include "opponents/grabbable_objects.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/off_screen_target.h"
#include "platform/ui/text.h"

namespace lf::test {
namespace {

using nlohmann::json;
using S = CharacterState;

class LimpRecovery : public FightScene {
protected:
    LimpRecovery() { TweenModule::For(world); }
    ComputerFighter& fighter(const std::string& name) { return Get<ComputerFighter>("OpponentManager/" + name); }
    std::string Count() { return Get<Text>("HUD/Count").text; }
    void Tap() {
        stick().Press();
        stick().Release();
    }
    // What a holder does to its captive: caught limp, then thrown.
    static void CatchAndThrow(ICharacterController& c) {
        c.SetState(S::IsGrabbed);
        c.MakeRagdoll(true);
        c.SetState(S::Ragdoll);
    }
    // What a blast does to a body it finds.
    static void Blast(ICharacterController& c) {
        c.MakeRagdoll(true);
        c.PlayGrabParticle();
        c.SelfGrabObject()->GetComponent<GrabObject>()->SetIsGrabbed(true);
        c.SetState(S::Throw);
        c.MakeDead();
    }
    // The fight scene on other floors than its one 16 m box.
    static json OnFloors(json scene, const json& floors) {
        json& objects = scene["objects"];
        objects.erase(objects.begin());
        for (const json& f : floors) objects.push_back(f);
        return scene;
    }
    static json Floor(const std::string& name, float x, float width, const std::string& tag = "Ground") {
        return {{"name", name},
                {"tag", tag},
                {"layer", "Ground"},
                {"position", {x, -0.5f, 0}},
                {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {width, 1, 16}}}}}})}};
    }
    static bool Fighting(const ICharacterController& c) { return c.State() == S::Normal && !c.IsRagdoll(); }
};

TEST_F(LimpRecovery, AFighterCaughtAndThrownWhileItsSpinRunsGetsUpAndFightsAgain) {
    // Red holds Blue and is caught and thrown before its spin ends: the fling that follows must
    // not leave it limp in Normal, where nothing stands it up and its next attack holds it for good.
    ASSERT_TRUE(LoadFight({"Player", {6, 0, -6}}, {{"Red", {0.2f, 0, 0}, 0, true}, {"Blue", {0.2f, 0, 2.5f}, 180}}));
    GameManager::Instance()->SetGameStarted(true);
    ComputerFighter& red = fighter("Red");
    ASSERT_TRUE(RunUntil([&] { return red.GrabReady(); }, 4));
    Frames(55);  // its spin is about to start; it ends (with the fling) while Red lies limp
    ASSERT_TRUE(red.GrabReady());
    CatchAndThrow(red);
    bool limpAndFree = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            limpAndFree =
                limpAndFree || (red.IsRagdoll() && (red.State() == S::Normal || red.State() == S::GrabbedOpponent));
            return red.State() == S::Normal && !red.IsRagdoll();
        },
        8))
        << "still limp, in " << CharacterStateName(red.State());
    EXPECT_FALSE(limpAndFree) << "its own fling or attack took it out of the thrown state while it lay limp";
    EXPECT_EQ(opponent("Blue").State(), S::Ragdoll) << "its captive was still let go";
}

TEST_F(LimpRecovery, WhereverAThrownBodyComesToLieItGetsUpInBoundedTime) {
    // Lying across a 0.3 m crack with its hip over it, on a floor 300 m wide, and on a floor
    // that is not tagged as ground: the player (3 s after landing) and an opponent (2 s, then
    // Normal 1 s later) are back within a bound.
    struct Case {
        const char* name;
        json floors;
        bool crack;
        float limit;  // seconds after the throw by which both fight again
    };
    const Case cases[] = {
        {"crack", json::array({Floor("West", -4.15f, 8), Floor("East", 4.15f, 8)}), true, 3.6f},
        {"wide floor", json::array({Floor("Wide", 0, 300)}), false, 3.6f},
        {"no ground", json::array({Floor("Stage", 0, 16, "Untagged")}), false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            LoadFight(OnFloors(FightSceneJson({"Player", {0, 0, -4}}, {{"Red", {0, 0, 4}, 0, true}}), c.floors)));
        Frames(30);
        CatchAndThrow(player());
        CatchAndThrow(fighter("Red"));
        const double thrown = Time::Now();
        Frames(60);
        if (c.crack) {
            EXPECT_LT(std::abs(player().hip->Position().x), 0.15f) << "the player's hip lies over the crack";
            EXPECT_LT(std::abs(fighter("Red").hip->Position().x), 0.15f) << "the opponent's hip lies over the crack";
        }
        double playerUp = -1, redUp = -1;
        RunUntil(
            [&] {
                if (playerUp < 0 && Fighting(player())) playerUp = Time::Now() - thrown;
                if (redUp < 0 && Fighting(fighter("Red"))) redUp = Time::Now() - thrown;
                return playerUp >= 0 && redUp >= 0;
            },
            c.limit);
        EXPECT_GE(playerUp, player().unragdollDelay) << "the player still lies limp";
        EXPECT_GE(redUp, fighter("Red").unragdollDelay + fighter("Red").normalAfterStanding)
            << "the opponent still lies limp";
    }
}

TEST_F(LimpRecovery, TheSameBodyThrownTwiceStandsUpAfterEachLanding) {
    // Thrown again once it stood up, and thrown again while it still lay from the first throw:
    // the second landing schedules its own recovery.
    for (const bool whileLying : {false, true}) {
        SCOPED_TRACE(whileLying ? "thrown again while lying" : "thrown again after standing");
        ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Red", {0, 0, 4}, 0, true}}));
        Frames(30);
        ComputerFighter& red = fighter("Red");
        for (int fall = 1; fall <= 2; ++fall) {
            SCOPED_TRACE(fall);
            CatchAndThrow(player());
            CatchAndThrow(red);
            if (fall == 1 && whileLying) {
                ASSERT_TRUE(RunUntil([&] { return player().GroundDetected() && red.GroundDetected(); }, 3));
                Frames(30);
                continue;
            }
            const double thrown = Time::Now();
            ASSERT_TRUE(RunUntil([&] { return player().GroundDetected() && red.GroundDetected(); }, 3))
                << "no landing seen";
            EXPECT_TRUE(RunUntil([&] { return Fighting(player()) && Fighting(red); }, 4))
                << "still limp: the player in " << CharacterStateName(player().State()) << ", Red in "
                << CharacterStateName(red.State());
            EXPECT_GE(Time::Now() - thrown, red.unragdollDelay) << "up before its recovery was due";
        }
    }
}

TEST_F(LimpRecovery, ACaptiveWhoseHolderIsDestroyedIsLetGoAndGetsUp) {
    // Red catches the player, then Red's whole body goes: its throw never comes.
    ASSERT_TRUE(LoadFight({"Player", {0.2f, 0, 2.5f}, 180}, {{"Red", {0.2f, 0, 0}, 0, true}}));
    GameManager::Instance()->SetGameStarted(true);
    ComputerFighter& red = fighter("Red");
    ASSERT_TRUE(RunUntil([&] { return red.GrabReady(); }, 4));
    GrabObject& point = *player().SelfGrabObject()->GetComponent<GrabObject>();
    ASSERT_TRUE(point.IsGrabbed());
    ASSERT_EQ(player().State(), S::IsGrabbed);
    world.DestroyImmediate(&red.gameObject());
    Frames(1);
    EXPECT_FALSE(point.IsGrabbed()) << "still marked held by a holder that is gone";
    EXPECT_EQ(player().State(), S::Ragdoll);
    EXPECT_FALSE(player().SelfGrabObject()->IsKinematic()) << "hung in the air where the whip held it";
    EXPECT_TRUE(RunUntil([&] { return Fighting(player()); }, 6))
        << "still limp, in " << CharacterStateName(player().State());
}

TEST_F(LimpRecovery, ABlastedOpponentThatIsThrownGetsUpCountedAndInItsOwnColours) {
    ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Red", {0, 0, 0}, 180, true}, {"Green", {6, 0, 6}, 180, true}}));
    Frames(3);
    ComputerFighter& red = fighter("Red");
    auto* marker = red.gameObject().AddComponent<OffScreenTarget>();
    const Color own = red.meshes.at(0)->MaterialFor(0).color;
    Transform* roster = red.transform().Parent();
    Blast(red);
    EXPECT_EQ(Count(), "1") << "the blast took it out of the count at once";
    EXPECT_EQ(red.meshes[0]->MaterialFor(0).color, red.deadMaterial.color);
    // The player catches the knocked-out body and throws it; it lands and gets up.
    Tap();
    player().ThrowWhipAndGrab();
    Frames(30);
    Tap();
    ASSERT_EQ(red.State(), S::Ragdoll);
    ASSERT_TRUE(RunUntil([&] { return Fighting(red); }, 8)) << "still limp, in " << CharacterStateName(red.State());
    EXPECT_EQ(red.transform().Parent(), roster);
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(red.meshes[0]->MaterialFor(0).color, own);
    EXPECT_TRUE(marker->Enabled());
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::None);
}

TEST_F(LimpRecovery, ABlastThatKnocksOutTheLastOpponentWinsTheFight) {
    ASSERT_TRUE(LoadFight({"Player", {0, 0, -4}}, {{"Red", {0, 0, 4}, 180, true}, {"Green", {-5, 0, 4}, 180, true}}));
    GameManager::Instance()->SetGameStarted(true);
    Blast(fighter("Green"));
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::None) << "one is still fighting";
    Blast(fighter("Red"));
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::Won);
    EXPECT_FALSE(GameManager::Instance()->GameStarted());
    EXPECT_FALSE(stick().gameObject().ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return Get("HUD/EndLevelPanel").ActiveSelf(); }, 4));
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_completed"), 1);
}

TEST_F(LimpRecovery, ALashCutShortByACatchLeavesItsTargetFree) {
    // The player lashes at a crate or an opponent and is caught before the whip gets there.
    const json crate = {{"name", "Crate"}, {"template", "crate"}, {"position", {0, 0, -1}}};
    for (const bool atCrate : {true, false}) {
        SCOPED_TRACE(atCrate ? "crate" : "opponent");
        std::vector<Fighter> opponents{{"Red", {0, 0, atCrate ? 6.0f : -1.0f}, 180, true}};
        ASSERT_TRUE(LoadFight(FightSceneJson({"Player", {0, 0, -4}}, opponents, json::object(),
                                             atCrate ? json::array({crate}) : json::array())));
        Frames(3);
        GameObject& target = atCrate ? Get("Crate/GrabPoint") : Get("OpponentManager/Red/GrabPoint");
        ICharacterController& body = *target.GetComponentInParent<ICharacterController>();
        Tap();
        ASSERT_EQ(body.State(), S::IsGrabbed);
        player().SetState(S::IsGrabbed);
        player().MakeRagdoll(true);
        EXPECT_FALSE(target.GetComponent<GrabObject>()->IsGrabbed()) << "still marked held";
        EXPECT_EQ(body.State(), S::Normal);
        EXPECT_FALSE(body.IsRagdoll());
    }
}

TEST_F(LimpRecovery, WinningWithACrateOnTheWhipPutsTheWhipAway) {
    const json crate = {{"name", "Crate"}, {"template", "crate"}, {"position", {0, 0, -1}}};
    ASSERT_TRUE(LoadFight(
        FightSceneJson({"Player", {0, 0, -4}}, {{"Red", {6, 0, 6}, 180, true}}, json::object(), json::array({crate}))));
    Frames(3);
    Tap();
    player().ThrowWhipAndGrab();
    Frames(30);
    GrabObject& held = Get<GrabObject>("Crate/GrabPoint");
    ASSERT_TRUE(held.IsGrabbed());
    Teleport(Get("OpponentManager/Red"), {20, -9, 0});
    ASSERT_TRUE(RunUntil([&] { return GameManager::Instance()->Outcome() == LevelOutcome::Won; }, 0.5f));
    EXPECT_EQ(player().State(), S::Normal);
    EXPECT_FALSE(player().GetComponent<Animator>()->GetBool("Grab"))
        << "the grab pose comes back after the victory's fade";
    EXPECT_FALSE(held.IsGrabbed());
    EXPECT_EQ(held.followingObject.Get(), nullptr);
    EXPECT_EQ(Get<GrabbableObjects>("Crate").State(), S::Ragdoll);
    Frames(30);
    EXPECT_LE(Get<LineRenderer>("OpponentManager/Player/Whip").PositionCount(), 1) << "the whip is still drawn";
}

}  // namespace
}  // namespace lf::test
