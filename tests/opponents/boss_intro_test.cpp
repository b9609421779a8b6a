// A boss level's opening on the game's own levels: the boss's name on screen and the camera on
// the boss, then on the player; the first press of play cuts it short and plays at once.
#include <gtest/gtest.h>

#include "camera/opening_shot_camera.h"
#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "input/joystick.h"
#include "opponents/boss_controller.h"
#include "opponents/boss_intro.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

constexpr const char* kIntro = "Canvas/HUD/BossIntro";

class BossIntroTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    // Opens the level's scene and runs its first frames.
    void Open(int buildIndex) {
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(buildIndex)));
        flow.Steps(2);
    }
    bool Shown() {
        GameObject* o = world.Find(kIntro);
        return o && o->ActiveInHierarchy();
    }
    BossIntro& intro() { return *world.Find(kIntro)->GetComponent<BossIntro>(); }
    OpeningShotCamera& camera() { return *OpeningShotCamera::Instance(); }
    // Whether the main camera shows `t` in the middle of the screen (the middle half across,
    // the middle 40 % up and down), as a subject is framed.
    bool Framed(const Transform* t) {
        const Vec3 p = Camera::Main()->WorldToScreenPoint(t->Position());
        return p.z > 0 && p.x > 0.25f * 540 && p.x < 0.75f * 540 && p.y > 0.3f * 960 && p.y < 0.7f * 960;
    }
    const Transform* PlayerHip() { return camera().playerTransform.Get(); }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
};

TEST_F(BossIntroTest, TheBossesOfLevelsFiveAndTenAreNamedAndTheCameraIsOnThem) {
    const std::pair<int, const char*> levels[] = {{5, "Bruno the Brute"}, {10, "King Aurum"}};
    for (const auto& [index, name] : levels) {
        ASSERT_NO_FATAL_FAILURE(Open(index));
        ASSERT_TRUE(Shown()) << index;
        EXPECT_EQ(world.Find(std::string(kIntro) + "/Name")->GetComponent<Text>()->text, name);
        const BossController* boss = intro().Boss();
        ASSERT_NE(boss, nullptr);
        EXPECT_GT(boss->lives, 1) << name << " takes more than one throw";
        EXPECT_FALSE(camera().activeCam);
        EXPECT_TRUE(Framed(boss->hip.Get())) << name;
        EXPECT_FALSE(Framed(PlayerHip())) << name;
    }
}

TEST_F(BossIntroTest, WithoutAPressTheCameraTurnsToThePlayerAfterTheHoldAndTheNameFades) {
    ASSERT_NO_FATAL_FAILURE(Open(5));
    const float hold = intro().holdSeconds, fade = intro().fadeSeconds;
    flow.Seconds(hold - 0.1f);
    EXPECT_FALSE(camera().activeCam);
    EXPECT_FLOAT_EQ(world.Find(kIntro)->GetComponent<CanvasGroup>()->alpha, 1);
    flow.Seconds(0.15f);
    EXPECT_TRUE(camera().activeCam) << "following began at the end of the hold";
    flow.Seconds(fade);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(GameManager::Instance()->GameStarted()) << "the intro starts nothing by itself";
    // The camera glides in behind the player.
    flow.Seconds(2);
    EXPECT_TRUE(Framed(PlayerHip()));
}

TEST_F(BossIntroTest, TheFirstPressEndsItAtOnceAndPlays) {
    ASSERT_NO_FATAL_FAILURE(Open(10));
    flow.Seconds(0.3f);
    Joystick::Instance()->OnMouseDownEvent.Invoke();
    EXPECT_TRUE(GameManager::Instance()->GameStarted());
    EXPECT_TRUE(intro().Ended());
    EXPECT_TRUE(camera().activeCam) << "the camera turns to the player now, not after the hold";
    flow.Seconds(intro().fadeSeconds + 0.05f);
    EXPECT_FALSE(Shown());
    // The hold's own end, later, changes nothing.
    flow.Seconds(1.5f);
    EXPECT_TRUE(camera().activeCam);
}

TEST_F(BossIntroTest, ALevelWithoutABossHasNoIntro) {
    ASSERT_NO_FATAL_FAILURE(Open(1));
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace lf::test
