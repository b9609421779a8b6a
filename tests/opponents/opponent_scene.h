#pragma once
// A headless duel for the opponent scenarios: an opponent, Red, with a body in reach ahead of it
// (Blue) and one far off (Green), on a floor with a navigation mesh. Blue and Green are driven by
// the test body driver; the humanoid clips raise the controller's events.
#include "combat/combat_scene.h"
#include "combat/grab_object.h"
#include "combat/opponent_detector_collider.h"
#include "flow/game_manager.h"
#include "opponents/agent_move_controller.h"
#include "opponents/opponent_controller.h"
#include "platform/core/clock.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_module.h"
#include "platform/tween/tween_module.h"

namespace lf::test {

class OpponentScene : public CombatScene {
protected:
    OpponentScene() {
        NavModule::For(world);
        TweenModule::For(world);
    }
    // Loads tests/data/opponents/<file> and runs the frame in which everything starts.
    void LoadDuel(const std::string& file = "duel.json") {
        ASSERT_TRUE(LoadFrom("opponents", file));
        Step();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Steps until `done` holds or `seconds` of game time pass; the game time it held, or -1.
    template <class F>
    double StepUntil(F done, double seconds) {
        const double end = world.clock().time + seconds;
        while (world.clock().time < end) {
            Step();
            if (done()) return world.clock().time;
        }
        return -1;
    }
    void StartGame() { GameManager::Instance()->SetGameStarted(true); }
    // Puts a body (by its root) at a world point, at rest.
    void Place(const char* who, Vec3 at) {
        GameObject& o = Get(std::string("OpponentManager/") + who);
        o.transform().SetPosition(at);
        o.GetComponent<RagdollBody>()->ResetPosition();
    }

    // `fighter`, winding up a lash at a body in reach, is caught by a holder whose whip lands
    // first and lets it go soon after: it gets up with no lash out of the pose it was caught
    // in, then winds up its next one on its rhythm, and that one lands.
    void ExpectACatchInTheWindUpEndsItsLash(ComputerFighter& fighter) {
        auto lashing = [&] { return fighter.State() == CharacterState::GrabbedOpponent; };
        auto struck = [&] { return fighter.GrabReady() || fighter.State() == CharacterState::Throw; };
        ASSERT_GT(StepUntil(lashing, 2), 0);
        ASSERT_FALSE(fighter.GrabReady());
        fighter.SetState(CharacterState::IsGrabbed);
        fighter.MakeRagdoll(true);
        Step(5);
        fighter.SetState(CharacterState::Ragdoll);
        ASSERT_GT(StepUntil([&] { return !fighter.IsRagdoll(); }, 4), 0);
        EXPECT_LT(StepUntil(struck, 0.9), 0) << "a lash without its wind-up";
        ASSERT_GT(StepUntil(lashing, 2), 0) << "back on its rhythm";
        EXPECT_GT(StepUntil(struck, 1), 0) << "the lash lands";
    }

    OpponentController& red() { return Get<OpponentController>("OpponentManager/Red"); }
    AgentMoveController& mover() { return Get<AgentMoveController>("OpponentManager/Red"); }
    NavMeshAgent& agent() { return Get<NavMeshAgent>("OpponentManager/Red"); }
    BodyDriver& blue() { return Get<BodyDriver>("OpponentManager/Blue"); }
    BodyDriver& green() { return Get<BodyDriver>("OpponentManager/Green"); }
    GrabObject& grabPoint(const char* who) { return Get<GrabObject>(std::string("OpponentManager/") + who + "/GrabPoint"); }
    double Now() const { return world.clock().time; }

    float dt = 1.0f / 60;
};

}  // namespace lf::test
