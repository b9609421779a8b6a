// The first level as the game ships it, headless, clocked in real seconds (frames of 1/60 s,
// whatever the game clock does meanwhile): no dead air at the end of a level. A player who leaves
// the arena can press Replay within 1.5 s; the last opponent's fall reaches the reward panel
// within 2 s, its slow motion and the win effect on the way.
#include <gtest/gtest.h>

#include "app/engine_setup.h"
#include "combat/hit_feedback.h"
#include "combat/player_controller.h"
#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "platform/core/clock.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf {
namespace {

constexpr float kFrame = 1.0f / 60;

class EndOfLevelTiming : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallModules(world);
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(1)));
        flow.Steps(2);
        ASSERT_TRUE(GameManager::Instance);
        GameManager::Instance()->SetGameStarted(true);
        ASSERT_TRUE(HitFeedback::Instance) << "the level frame brings the hit effects";
    }
    // Puts a body somewhere at once, every limb with it, at rest.
    void Place(GameObject& body, const Vec3& at) {
        body.transform().SetPosition(at);
        std::vector<Rigidbody*> limbs;
        body.GetComponentsInChildren<Rigidbody>(limbs, true);
        for (Rigidbody* rb : limbs) {
            rb->SetPosition(rb->transform().Position());
            rb->SetVelocity(Vec3(0));
        }
    }
    // Real seconds until `done` holds, stepping frames of 1/60 s; -1 if not within `limit`.
    template <class Pred>
    float RealSecondsUntil(Pred done, float limit = 6) {
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            flow.Steps(1);
            if (done()) return static_cast<float>(frame) * kFrame;
        }
        return -1;
    }
    bool Shown(const char* path) {
        const GameObject* o = world.Find(path);
        return o && o->ActiveInHierarchy();
    }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
};

TEST_F(EndOfLevelTiming, APlayerWhoLeavesTheArenaCanPressReplayWithinASecondAndAHalf) {
    PlayerController& player = *PlayerController::Instance();
    // Limp beside the arena at standing height: out over the void, as a throw leaves it.
    player.MakeRagdoll(true);
    player.SetState(CharacterState::Ragdoll);
    Place(player.gameObject(), {40, 0, 0});
    const Button* replay = world.Find("Canvas/FailedPanel/ReplayButton")->GetComponent<Button>();
    const float seconds =
        RealSecondsUntil([&] { return Shown("Canvas/FailedPanel/ReplayButton") && replay->IsInteractable(); });
    ASSERT_GT(seconds, 0) << "no Replay";
    EXPECT_LE(seconds, 1.5f);
    EXPECT_FALSE(Shown("Canvas/Joystick")) << "the panel, not the stick, is what is left";
}

TEST_F(EndOfLevelTiming, TheLastOpponentsFallReachesTheRewardPanelWithinTwoSecondsInSlowMotion) {
    GameObject& first = *world.Find("OpponentManager/Opponent1");
    GameObject& last = *world.Find("OpponentManager/Opponent2");
    ICharacterController* lastBody = last.GetComponent<ICharacterController>();
    Place(first, {-4, -5, 0});
    flow.Steps(20);
    ASSERT_TRUE(first.GetComponent<ICharacterController>()->IsDead());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1) << "only the last fall is slowed";
    Place(last, {4, -5, 0});
    ASSERT_GT(RealSecondsUntil([&] { return lastBody->IsDead(); }, 0.5f), 0);
    EXPECT_LT(Time::TimeScale(), 1) << "the last fall plays slowly";
    const ParticleSystem& winEffect = *world.Find("OpponentManager/Player/WinVFX")->GetComponent<ParticleSystem>();
    const float effect = RealSecondsUntil([&] { return winEffect.PlayCount() > 0; }, 3);
    EXPECT_GT(effect, 0.2f);
    const float panel = effect + RealSecondsUntil([&] { return Shown("Canvas/EndLevelPanel"); }, 3);
    EXPECT_GT(panel, effect) << "the win effect plays before the panel covers it";
    EXPECT_LE(panel, 2.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

}  // namespace
}  // namespace lf
