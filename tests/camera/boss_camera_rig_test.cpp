// The boss levels' camera rig (LevelBossCameraRig): both follow cameras on one rig, so the
// player's and the opponents' follow requests reach the first and a boss's reaches the second.
// It opens on a wide view of the arena, settles behind the player, and keeps a player flung by
// the boss in view while it flies.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/engine_setup.h"
#include "camera/camera_movement.h"
#include "camera/camera_movement2.h"
#include "combat/fight_scene.h"
#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "opponents/boss_controller.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

using nlohmann::json;

const Vec3 kFollowOffset(0, CameraMovement::CamYOffset, CameraMovement::CamZOffset);
const Vec3 kOpening(0, 26, -30);

class BossCameraRig : public FightScene {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    // The player at the middle of a wide floor, the boss 4 m behind it facing it, and the rig
    // `rigTemplate` placed where the first camera wants it, with the opening mark of the boss rig.
    void Arena(const std::string& rigTemplate) {
        Random::InitState(11);  // the same spin and fling whichever rig watches it
        json scene = FightSceneJson({"Player", {0, 0, 0}}, {}, "DeathZone", json::array({{{"name", "CameraStart"}, {"position", {kOpening.x, kOpening.y, kOpening.z}}}}));
        for (json& o : scene["objects"]) {
            if (o["name"] == "ApponentManager")
                o["children"].push_back({{"name", "Boss"}, {"template", "boss"}, {"position", {0.2, 0, -4}}});
            if (o["name"] == "CameraRig") o = {{"name", "CameraRig"}, {"template", rigTemplate}, {"position", {0, 20, -20}}};
            // Floor wide enough that the flung player lands on it.
            if (o["name"] == "Ground") o["components"][0]["fields"]["size"] = {160, 1, 160};
        }
        ASSERT_TRUE(LoadFight(scene));
    }
    BossController& boss() { return Get<BossController>("ApponentManager/Boss"); }
    Transform& rig() { return Get("CameraRig").transform(); }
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
};

TEST_F(BossCameraRig, OpensOnTheMarkThenBothCamerasSettleOnOneSpotBehindThePlayer) {
    Arena("LevelBossCameraRig");
    CameraMovement2& second = Get<CameraMovement2>("CameraRig");
    ASSERT_NE(CameraMovement::Instance(), nullptr);
    EXPECT_EQ(CameraMovement2::Instance(), &second);
    // The rig was placed where the first camera wants it, so the second's offset is the same.
    EXPECT_NEAR(math::Distance(second.offset, kFollowOffset), 0, 0.05f);
    // The first frame left the opening mark by one glide step of the first camera only.
    EXPECT_NEAR(math::Distance(rig().Position(), kOpening), 0, 0.05f * math::Distance(kOpening, player().hip->Position() + kFollowOffset));
    EXPECT_FALSE(second.activeCam);
    ASSERT_TRUE(RunUntil([&] { return second.activeCam; }, 2.1f));
    Frames(180);
    EXPECT_NEAR(math::Distance(rig().Position(), player().hip->Position() + kFollowOffset), 0, 0.05f);
}

TEST_F(BossCameraRig, APlayerFlungByTheBossIsFollowedByTheSecondCameraAndTheViewComesBack) {
    Arena("LevelBossCameraRig");
    Frames(130);  // past the opening
    GameManager::Instance()->SetGameStarted(true);
    ASSERT_TRUE(FlungPlayer());
    const Transform* grabPoint = &Get("ApponentManager/Player/GrabPoint").transform();
    EXPECT_EQ(CameraMovement2::Instance()->followingObject.Get(), grabPoint);
    EXPECT_EQ(CameraMovement::Instance()->followingObject.Get(), player().hip.Get());
    const Vec3 flungFrom = player().hip->Position();
    Vec3 flownTo;
    const float worst = WorstOffCentreInFlight(&flownTo);
    ASSERT_GT(math::Distance(flownTo, flungFrom), 3.0f) << "the fling threw the player nowhere";
    // In view the whole flight, and handed back to the hip half a second after the fling.
    EXPECT_LT(worst, 0.6f);
    EXPECT_EQ(CameraMovement2::Instance()->followingObject.Get(), player().hip.Get());
    // Where it landed, the view settles behind it again.
    ASSERT_TRUE(RunUntil([&] { return player().PlayerState() == PlayerStateEnum::Normal; }, 6));
    Frames(120);
    EXPECT_NEAR(math::Distance(rig().Position(), player().hip->Position() + kFollowOffset), 0, 0.3f);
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

TEST(BossCameraRigFling, TheSecondCameraKeepsAFlungPlayerNearerTheMiddleThanTheFirstAlone) {
    Vec3 plainTo, bossRigTo;
    const float plain = FlingWatch().Worst("LevelCameraRig", &plainTo);
    const float bossRig = FlingWatch().Worst("LevelBossCameraRig", &bossRigTo);
    ASSERT_GE(plain, 0);
    ASSERT_GE(bossRig, 0);
    // The same fling both times, so only the rig differs.
    ASSERT_NEAR(math::Distance(plainTo, bossRigTo), 0, 0.05f);
    EXPECT_LT(bossRig, plain * 0.8f) << "plain " << plain << ", boss rig " << bossRig;
}

// The boss levels themselves: the rig is placed where both cameras agree, so neither pulls the
// view away from the other's goal, and the opening mark is there.
TEST(BossLevelRigs, BothCamerasAgreeOnTheFollowSpotInEachBossLevel) {
    Screen::SetSize(540, 960);
    for (int index : {5, 10}) {
        testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
        InstallModules(flow.world);
        ASSERT_TRUE(Succeeded(flow.world.LoadSceneNow(index)));
        flow.Steps(1);
        GameObject* rigObject = flow.world.Find("CameraRig");
        ASSERT_NE(rigObject, nullptr) << index;
        CameraMovement2* second = rigObject->GetComponent<CameraMovement2>();
        ASSERT_NE(second, nullptr) << index;
        ASSERT_EQ(rigObject->GetComponent<CameraMovement>(), CameraMovement::Instance()) << index;
        EXPECT_NEAR(math::Distance(second->offset, kFollowOffset), 0, 0.1f) << index;
        flow.Seconds(5);  // before the first press nobody moves: the rig settles
        EXPECT_TRUE(second->activeCam) << index;
        const Vec3 hip = second->playerTransform->Position();
        EXPECT_NEAR(math::Distance(rigObject->transform().Position(), hip + kFollowOffset), 0, 0.1f) << index;
    }
}

}  // namespace
}  // namespace lf::test
