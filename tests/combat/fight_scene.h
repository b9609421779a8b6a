#pragma once
// A small arena for the fight scenarios: the player (the body template with its controller,
// locomotion and whip parts), a few opponents (the body template driven by BodyDriver), a
// death zone under the arena, the follow camera, a stick the test holds and lets go, the game
// state, a HUD with the opponent count, the panels, the loader and the sound.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "combat/combat_scene.h"
#include "combat/player_controller.h"
#include "input/joystick.h"
#include "platform/services/analytics.h"

namespace lf::test {

// The on-screen stick as a finger would work it, without the UI.
class TestStick : public Joystick {
    LF_COMPONENT(TestStick, Joystick)
public:
    void Press(Vec2 axes = {0, 0}) {
        IsPointerUp = false;
        OnMouseDownEvent.Invoke();
        input_ = axes;
    }
    void Hold(Vec2 axes) { input_ = axes; }
    void Release() {
        input_ = {0, 0};
        IsPointerUp = true;
        OnMouseUpEvent.Invoke();
    }
};

struct Fighter {
    std::string name;
    Vec3 position{0};
    float yaw = 0;
    // An opponent with its own controller (and a mover that stays put) rather than the test's
    // body driver: what the death zones count as an opponent.
    bool fights = false;
};

// The scene's JSON: the player at `player`, one opponent per entry of `opponents`, and the
// death zone (with `zoneFields`, when there are any) under the arena; extra objects appended.
nlohmann::json FightSceneJson(const Fighter& player, const std::vector<Fighter>& opponents,
                              const nlohmann::json& zoneFields = nlohmann::json::object(),
                              const nlohmann::json& extra = nlohmann::json::array());

// Red, an opponent with its controller and a mover that stays put, standing at (0.2, 0, z)
// facing +z: an extra object for FightSceneJson.
nlohmann::json StillRedOpponent(float z);
// Such an opponent as `f` places it, its paths under `parentPath` ("" at the scene's root).
nlohmann::json StillOpponent(const Fighter& f, const std::string& parentPath);
// A body tagged as an opponent that the test's body driver drives.
nlohmann::json OpponentBodyJson(const Fighter& f, const std::string& parentPath);

class FightScene : public CombatScene {
protected:
    FightScene();
    // Loads the scene and runs its first frame (every Start).
    bool LoadFight(const nlohmann::json& scene);
    bool LoadFight(const Fighter& player, const std::vector<Fighter>& opponents,
                   const nlohmann::json& zoneFields = nlohmann::json::object()) {
        return LoadFight(FightSceneJson(player, opponents, zoneFields));
    }

    PlayerController& player() { return Get<PlayerController>("OpponentManager/Player"); }
    BodyDriver& opponent(const std::string& name) { return Get<BodyDriver>("OpponentManager/" + name); }
    TestStick& stick() { return Get<TestStick>("Stick"); }
    // Puts a character's root at `at`, its kinematic limbs following at once.
    void Teleport(GameObject& character, const Vec3& at);
    // Frames until `done` holds, at most `seconds` of game time; false if it never did.
    template <class Pred>
    bool RunUntil(Pred done, float seconds, float dt = 1.0f / 60) {
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            if (done()) return true;
            world.Step(dt);
        }
        return done();
    }
    std::vector<std::string> Events() const;
    // Log lines of the run, for the player's release lines.
    std::vector<std::string> logLines;

    RecordingAnalytics* analytics = nullptr;
};

}  // namespace lf::test
