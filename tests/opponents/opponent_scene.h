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
