// An opponent in the player's arena: when it flings the player the camera follows the player
// through the air; when it flings anyone else the camera stays on the player.
#include <gtest/gtest.h>

#include "camera/camera_movement.h"
#include "combat/fight_scene.h"
#include "flow/game_manager.h"
#include "opponents/opponent_controller.h"

namespace lf::test {
namespace {

using nlohmann::json;

class OpponentFling : public FightScene {
protected:
    // Red 4 m behind the one who stands at the arena's middle: the player, or Blue.
    void Arena(bool playerInReach) {
        const Vec3 victim{0, 0, 0};
        const Vec3 away{6, 0, 6};
        ASSERT_TRUE(LoadFight(FightSceneJson({"Player", playerInReach ? victim : away},
                                             {{"Blue", playerInReach ? away : victim, 180}}, json::object(),
                                             json::array({StillRedOpponent(-4)}))));
        GameManager::Instance()->SetGameStarted(true);
    }
    OpponentController& red() { return Get<OpponentController>("Red"); }
    const Transform* Followed() { return CameraMovement::Instance()->followingObject.Get(); }
    // Until the spin has flung its captive.
    bool Flung() {
        bool caught = false;
        return RunUntil([&] {
            caught = caught || red().GrabReady();
            return caught && !red().GrabReady();
        }, 5);
    }
};

TEST_F(OpponentFling, FlingingThePlayerMakesTheCameraFollowItsGrabPoint) {
    Arena(true);
    ASSERT_TRUE(Flung());
    EXPECT_EQ(red().CaughtPlayer(), &player());
    EXPECT_EQ(player().State(), CharacterState::Ragdoll);
    EXPECT_EQ(Followed(), &Get("OpponentManager/Player/GrabPoint").transform());
}

TEST_F(OpponentFling, FlingingAnotherBodyLeavesTheCameraOnThePlayer) {
    Arena(false);
    ASSERT_TRUE(Flung());
    EXPECT_EQ(red().CaughtPlayer(), nullptr);
    EXPECT_EQ(opponent("Blue").State(), CharacterState::Ragdoll);
    EXPECT_EQ(Followed(), player().hip.Get());
}

}  // namespace
}  // namespace lf::test
