// The boss levels' camera rig (LevelBossCameraRig): its one follow camera is OpeningShotCamera. It
// holds the opening mark for 2 s, glides in behind the player at its own rate, follows a player
// flung by the boss and comes back. Throws by the player and by opponents ask CameraMovement,
// which a boss level does not have: they leave the rig on the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/engine_setup.h"
#include "camera/camera_movement.h"
#include "camera/opening_shot_camera.h"
#include "combat/fight_scene.h"
#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "opponents/boss_controller.h"
#include "opponents/boss_intro.h"
#include "opponents/opponent_controller.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

using nlohmann::json;

const Vec3 kFollowOffset(0, CameraMovement::CamYOffset, CameraMovement::CamZOffset);
const Vec3 kOpening(0, 26, -30);
constexpr float kFrame = 1.0f / 60;

// The boss levels themselves, each loaded after the level before it (as the loader plays them):
// no first camera is left over, the boss's intro holds the view on the boss for its hold, and
// then each frame closes exactly the second camera's share of the gap, once (not once per follow
// component).
TEST(BossLevelRigs, EachBossLevelHoldsItsOpeningThenGlidesAtTheSecondCamerasRateAlone) {
    Screen::SetSize(540, 960);
    for (int index : {5, 10}) {
        SCOPED_TRACE("level scene " + std::to_string(index));
        testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
        InstallModules(flow.world);
        ASSERT_TRUE(Succeeded(flow.world.LoadSceneNow(index - 1)));
        flow.Steps(2);
        ASSERT_NE(CameraMovement::Instance(), nullptr) << "the level before uses the first camera";
        ASSERT_TRUE(Succeeded(flow.world.LoadSceneNow(index)));
        flow.Steps(1);
        EXPECT_EQ(CameraMovement::Instance(), nullptr);
        GameObject* rigObject = flow.world.Find("CameraRig");
        ASSERT_NE(rigObject, nullptr);
        EXPECT_EQ(rigObject->GetComponent<CameraMovement>(), nullptr);
        OpeningShotCamera* second = rigObject->GetComponent<OpeningShotCamera>();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(OpeningShotCamera::Instance(), second);
        // Placed 19 up and 20 behind the hip, like the other levels' rigs, for the same view, and
        // standing back as far as they do.
        EXPECT_GT(second->standBack, 0);
        const Vec3 followOffset = kFollowOffset - Vec3(0, 0, second->standBack);
        EXPECT_NEAR(math::Distance(second->offset, followOffset), 0, 0.1f);
        Transform& rig = rigObject->transform();
        const Vec3 held = rig.Position();
        const BossIntro* intro = flow.world.Find("Canvas/HUD/BossIntro")->GetComponent<BossIntro>();
        flow.Seconds(intro->holdSeconds - 0.05f);
        EXPECT_FALSE(second->activeCam);
        EXPECT_EQ(rig.Position(), held);
        for (int frame = 0; frame < 12 && !second->activeCam; ++frame) flow.Steps(1);
        ASSERT_TRUE(second->activeCam);
        const Transform& hip = *second->playerTransform;
        for (int frame = 0; frame < 10; ++frame) {
            const Vec3 before = rig.Position();
            flow.Steps(1);
            const Vec3 expected = GlideToward(before, hip.Position() + second->offset, OpeningShotCamera::kGlideRate, kFrame);
            EXPECT_NEAR(math::Distance(rig.Position(), expected), 0, 1e-4f) << frame;
        }
        flow.Seconds(3);  // before the first press nobody moves: the rig settles
        EXPECT_NEAR(math::Distance(rig.Position(), hip.Position() + followOffset), 0, 0.1f);
    }
}

class BossCameraRig : public FightScene {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    // The player at `playerAt` on a wide floor, the given opponents and extra objects, a boss
    // 4 m behind the middle facing +z when `withBoss`, and the rig `rigTemplate` placed 19 up and
    // 20 behind the player's hip, with the boss rig's opening mark.
    void Arena(const std::string& rigTemplate, bool withBoss = true, Vec3 playerAt = {0, 0, 0},
               const std::vector<Fighter>& others = {}, json extra = json::array()) {
        Random::InitState(11);  // the same spin and fling whichever rig watches it
        extra.push_back({{"name", "CameraStart"}, {"position", {kOpening.x, kOpening.y, kOpening.z}}});
        json scene = FightSceneJson({"Player", playerAt}, others, json::object(), extra);
        for (json& o : scene["objects"]) {
            if (o["name"] == "OpponentManager" && withBoss)
                o["children"].push_back({{"name", "Boss"}, {"template", "boss"}, {"position", {0.2, 0, -4}}});
            if (o["name"] == "CameraRig")
                o = {{"name", "CameraRig"}, {"template", rigTemplate}, {"position", {playerAt.x, playerAt.y + 20, playerAt.z - 20}}};
            // Floor wide enough that the flung player lands on it.
            if (o["name"] == "Ground") o["components"][0]["fields"]["size"] = {160, 1, 160};
        }
        ASSERT_TRUE(LoadFight(scene));
    }
    BossController& boss() { return Get<BossController>("OpponentManager/Boss"); }
    Transform& rig() { return Get("CameraRig").transform(); }
    OpeningShotCamera& second() { return Get<OpeningShotCamera>("CameraRig"); }
    // Runs until the boss's spin has let go of the player, at most 6 s.
    bool FlungPlayer() {
        bool caught = false;
        return RunUntil([&] {
            caught = caught || (boss().GrabReady() && boss().CaughtPlayer());
            return caught && !boss().GrabReady();
        }, 6);
    }
    // How far the player's hip is from the middle of the view, as a share of the half height.
    float OffCentre() {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(player().hip->Position());
        const float half = Screen::Height() / 2.0f;
        return std::max(std::abs(s.x - Screen::Width() / 2.0f), std::abs(s.y - half)) / half;
    }
    // The worst off-centre reading over the second after the fling, and where the hip went.
    float WorstOffCentreInFlight(Vec3* flownTo) {
        float worst = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            worst = std::max(worst, OffCentre());
        }
        *flownTo = player().hip->Position();
        return worst;
    }
    // One frame, and whether the rig took exactly one glide step of the second camera toward
    // the player's hip.
    ::testing::AssertionResult GlidesOnTheHip() {
        const Vec3 before = rig().Position();
        Frames(1);
        if (second().followingObject.Get() != player().hip.Get()) return ::testing::AssertionFailure() << "following another body";
        const Vec3 expected = GlideToward(before, player().hip->Position() + second().offset, OpeningShotCamera::kGlideRate, kFrame);
        const float off = math::Distance(rig().Position(), expected);
        if (off > 1e-4f) return ::testing::AssertionFailure() << off << " m off the glide";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(BossCameraRig, APlayerFlungByTheBossIsFollowedForHalfASecondAndTheViewComesBack) {
    Arena("LevelBossCameraRig");
    Frames(130);  // past the opening
    ASSERT_TRUE(second().activeCam);
    GameManager::Instance()->SetGameStarted(true);
    ASSERT_TRUE(FlungPlayer());
    const Transform* grabPoint = &Get("OpponentManager/Player/GrabPoint").transform();
    EXPECT_EQ(second().followingObject.Get(), grabPoint);
    const Vec3 flungFrom = player().hip->Position();
    const double flungAt = Time::Now();
    double handedBackAt = -1;
    float worst = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        worst = std::max(worst, OffCentre());
        if (handedBackAt < 0 && second().followingObject.Get() == player().hip.Get()) handedBackAt = Time::Now();
    }
    ASSERT_GT(math::Distance(player().hip->Position(), flungFrom), 3.0f) << "the fling threw the player nowhere";
    EXPECT_LT(worst, 0.6f) << "in view the whole flight";
    EXPECT_NEAR(handedBackAt - flungAt, OpeningShotCamera::kFollowSeconds, 1.5 * kFrame) << "back on the hip";
    // Where it landed, the view settles behind it again.
    ASSERT_TRUE(RunUntil([&] { return player().State() == CharacterState::Normal; }, 6));
    Frames(120);
    EXPECT_NEAR(math::Distance(rig().Position(), player().hip->Position() + second().offset), 0, 0.3f);
}

// One fling watched by one rig, in a world of its own, so that two rigs see the same fling.
struct FlingWatch : BossCameraRig {
    void TestBody() override {}
    float Worst(const std::string& rigTemplate, Vec3* flownTo) {
        SetUp();
        Arena(rigTemplate);
        Frames(130);
        GameManager::Instance()->SetGameStarted(true);
        if (!FlungPlayer()) return -1;
        return WorstOffCentreInFlight(flownTo);
    }
};

TEST(BossCameraRigFling, TheBossRigKeepsAFlungPlayerNearerTheMiddleThanThePlainRig) {
    Vec3 plainTo, bossRigTo;
    const float plain = FlingWatch().Worst("LevelCameraRig", &plainTo);
    const float bossRig = FlingWatch().Worst("LevelBossCameraRig", &bossRigTo);
    ASSERT_GE(plain, 0);
    ASSERT_GE(bossRig, 0);
    // The same fling both times, so only the rig differs.
    ASSERT_NEAR(math::Distance(plainTo, bossRigTo), 0, 0.05f);
    EXPECT_LT(bossRig, plain * 0.8f) << "plain " << plain << ", boss rig " << bossRig;
}

TEST_F(BossCameraRig, ThePlayersThrowLeavesTheRigGlidingOnThePlayer) {
    Arena("LevelBossCameraRig", false, {0, 0, -4}, {{"Blue", {0, 0, 0}, 180}});
    ASSERT_EQ(CameraMovement::Instance(), nullptr);
    ASSERT_TRUE(player().cameraShouldFollowThrowObject);
    Frames(130);
    ASSERT_TRUE(second().activeCam);
    stick().Press();
    stick().Release();
    player().ThrowWhipAndGrab();
    ASSERT_TRUE(player().GrabReady()) << "Blue is caught";
    Frames(60);
    stick().Press();
    stick().Release();  // the throw
    ASSERT_EQ(opponent("Blue").State(), CharacterState::Ragdoll);
    for (int frame = 0; frame < 70; ++frame) ASSERT_TRUE(GlidesOnTheHip()) << frame;
}

TEST_F(BossCameraRig, AnOpponentsFlingOfThePlayerLeavesTheRigOnThePlayersHip) {
    Arena("LevelBossCameraRig", false, {0, 0, 0}, {}, json::array({StillRedOpponent(-4)}));
    Frames(130);
    GameManager::Instance()->SetGameStarted(true);
    OpponentController& red = Get<OpponentController>("Red");
    bool caught = false;
    ASSERT_TRUE(RunUntil([&] {
        caught = caught || red.GrabReady();
        return caught && !red.GrabReady();
    }, 5));
    ASSERT_EQ(red.CaughtPlayer(), &player());
    for (int frame = 0; frame < 70; ++frame) ASSERT_TRUE(GlidesOnTheHip()) << frame;
}

}  // namespace
}  // namespace lf::test
