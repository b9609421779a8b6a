// A boss in the player's arena: a flung player is followed by the second follow camera, and a
// boss that falls off is counted out like any opponent, so that a boss level always ends.
#include <gtest/gtest.h>

#include "camera/camera_movement.h"
#include "camera/opening_shot_camera.h"
#include "combat/fight_scene.h"
#include "flow/death_zone.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "opponents/boss_controller.h"
#include "platform/core/clock.h"
#include "platform/ui/text.h"

namespace lf::test {
namespace {

using nlohmann::json;

class BossArena : public FightScene {
protected:
    // The player at `playerAt`, the boss of the template 4 m behind the middle facing +z,
    // the given opponents, and a second follow camera beside the first.
    void Arena(Vec3 playerAt, const std::vector<Fighter>& others = {}) {
        json scene = FightSceneJson({"Player", playerAt}, others, json::object(),
                                    json::array({{{"name", "FollowCam2"}, {"components", json::array({{{"type", "OpeningShotCamera"}}})}}}));
        for (json& o : scene["objects"])
            if (o["name"] == "OpponentManager")
                o["children"].push_back({{"name", "Boss"}, {"template", "boss"}, {"position", {0.2, 0, -4}}});
        ASSERT_TRUE(LoadFight(scene));
        GameManager::Instance()->SetGameStarted(true);
    }
    BossController& boss() { return Get<BossController>("OpponentManager/Boss"); }
    // Until the spin has flung its captive.
    bool Flung() {
        bool caught = false;
        return RunUntil([&] {
            caught = caught || boss().GrabReady();
            return caught && !boss().GrabReady();
        }, 5);
    }
    std::string Count() { return Get<Text>("HUD/Count").text; }
    // Puts a body inside the zone and runs until the zone has counted it out.
    void Drop(const std::string& name, float x) {
        GameObject& body = Get("OpponentManager/" + name);
        ICharacterController* character = body.GetComponent<ICharacterController>();
        Teleport(body, {x, -9, 0});
        ASSERT_TRUE(RunUntil([&] { return character->IsDead(); }, 0.2f)) << name;
    }
};

TEST_F(BossArena, AFlungPlayerIsFollowedByTheSecondCameraOnly) {
    Arena({0, 0, 0});
    ASSERT_TRUE(Flung());
    EXPECT_EQ(boss().CaughtPlayer(), &player());
    EXPECT_EQ(player().State(), CharacterState::Ragdoll);
    const Transform* grabPoint = &Get("OpponentManager/Player/GrabPoint").transform();
    EXPECT_EQ(OpeningShotCamera::Instance()->followingObject.Get(), grabPoint);
    EXPECT_EQ(CameraMovement::Instance()->followingObject.Get(), player().hip.Get());
    // Half a second later the second camera is back on the player.
    ASSERT_TRUE(RunUntil([&] { return OpeningShotCamera::Instance()->followingObject.Get() != grabPoint; }, 1));
    EXPECT_EQ(OpeningShotCamera::Instance()->followingObject.Get(), player().hip.Get());
}

TEST_F(BossArena, FlingingAnotherBodyLeavesTheSecondCameraOnThePlayer) {
    Arena({6, 0, 6}, {{"Blue", {0, 0, 0}, 180}});
    ASSERT_TRUE(Flung());
    EXPECT_EQ(boss().CaughtPlayer(), nullptr);
    EXPECT_EQ(opponent("Blue").State(), CharacterState::Ragdoll);
    EXPECT_EQ(OpeningShotCamera::Instance()->followingObject.Get(), player().hip.Get());
}

TEST_F(BossArena, ABossKnockedOutStaysInTheCountAndItsFallLastWinsTheLevel) {
    Arena({6, 0, 6}, {{"Blue", {-6, 0, 6}, 180, true}});
    OpponentManager& roster = *OpponentManager::Instance();
    EXPECT_EQ(Count(), "2");
    boss().MakeDead();
    EXPECT_EQ(roster.OpponentsInPlay(), 2);
    Drop("Blue", -20);
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::None);
    Frames(20);
    Ref<GameObject> body(&Get("OpponentManager/Boss"));
    Drop("Boss", 20);
    const double fell = Time::Now() - 1.0 / 60;
    EXPECT_EQ(Count(), "0");
    EXPECT_FLOAT_EQ(player().whipLength, 8.0f);
    EXPECT_EQ(roster.opponents.size(), 1u);
    EXPECT_EQ(body->transform().Parent(), nullptr);
    EXPECT_EQ(GameManager::Instance()->Outcome(), LevelOutcome::Won);
    EXPECT_FALSE(GameManager::Instance()->GameStarted());
    // The reward panel 1.6 s after its fall; the body removed at 2 s.
    ASSERT_TRUE(RunUntil([&] { return Get("HUD/EndLevelPanel").ActiveSelf(); }, 2));
    EXPECT_NEAR(Time::Now() - fell, DeathZone::kWinPanelDelay, 1.5 / 60);
    ASSERT_TRUE(RunUntil([&] { return !body; }, 3));
    EXPECT_NEAR(Time::Now() - fell, 2.0, 1.5 / 60);
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_completed"), 1);
}

}  // namespace
}  // namespace lf::test
