// The weight of a hit: the hit-stop and the final fall's slow motion on the real clock, which
// of them wins, the shake that comes home, the effects at the hit's point, and a level left in
// the middle of it all.
#include <gtest/gtest.h>

#include "combat/hit_feedback.h"
#include "opponents/opponent_scene.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace lf::test {
namespace {

class HitFeel : public OpponentScene {
protected:
    void SetUp() override {
        LoadDuel();
        GameObject* rig = world.CreateObject("Rig");
        rig->transform().SetPosition({0, 10, -10});
        GameObject* camera = world.CreateObject("Camera");
        camera->tag = "MainCamera";
        camera->transform().SetParent(&rig->transform(), false);
        camera->transform().SetLocalPosition({0, 0.5f, 0});
        camera->AddComponent<Camera>();
        cameraObject = camera;
        GameObject* effects = world.CreateObject("Feel");
        feel = effects->AddComponent<HitFeedback>();
        GameObject* dust = world.CreateObject("Dust");
        feel->landingDust = dust->AddComponent<ParticleSystem>();
        GameObject* flash = world.CreateObject("Flash");
        feel->catchFlash = flash->AddComponent<ParticleSystem>();
        Step();
    }
    // Frames of 1/60 s until the time scale is back to 1; the real seconds they took.
    float RealSecondsToNormalTime() {
        int frames = 0;
        while (Time::TimeScale() != 1 && frames < 600) {
            Step();
            ++frames;
        }
        return static_cast<float>(frames) * dt;
    }
    Vec3 CameraLocal() const { return cameraObject->transform().LocalPosition(); }

    HitFeedback* feel = nullptr;
    GameObject* cameraObject = nullptr;
};

TEST_F(HitFeel, ACatchStopsTheClockForItsRealSecondsAndShakesTheCameraHome) {
    const Vec3 home = CameraLocal();
    feel->Catch({1, 1, 2}, HitWeight::Light);
    EXPECT_FLOAT_EQ(Time::TimeScale(), feel->hitStopTimeScale);
    EXPECT_EQ(feel->catchFlash->transform().Position(), Vec3(1, 1, 2));
    EXPECT_EQ(feel->catchFlash->PlayCount(), 1);
    EXPECT_NEAR(RealSecondsToNormalTime(), feel->catchHitStop, dt + 1e-4f);
    Step();
    EXPECT_GT(math::Distance(CameraLocal(), home), 1e-3f) << "still shaking";
    EXPECT_LE(math::Distance(CameraLocal(), home), feel->catchShake + 1e-4f);
    for (int i = 0; i < static_cast<int>(feel->shakeSeconds / dt) + 2; ++i) Step();
    EXPECT_EQ(CameraLocal(), home);
}

TEST_F(HitFeel, EachWeightShakesItsOwnAmountAndOnlyTheMinorLeavesTheClockAlone) {
    struct Case {
        HitWeight weight;
        float shake;
        bool stops;
    };
    const Case cases[] = {{HitWeight::Minor, feel->catchShake * feel->minorShakeFactor, false},
                          {HitWeight::Light, feel->catchShake, true},
                          {HitWeight::Heavy, feel->catchShake * feel->heavyShakeFactor, true}};
    for (const Case& c : cases) {
        feel->Catch({0, 1, 0}, c.weight);
        EXPECT_FLOAT_EQ(feel->ShakeStrength(), c.shake) << static_cast<int>(c.weight);
        EXPECT_EQ(Time::TimeScale() != 1, c.stops) << static_cast<int>(c.weight);
        RealSecondsToNormalTime();
        for (int i = 0; i < 30; ++i) Step();  // the shake dies away before the next case
    }
}

TEST_F(HitFeel, TheFinalFallsSlowMotionWinsOverHitStopsAndEndsOnTheRealClock) {
    feel->Catch({0, 1, 0}, HitWeight::Light);
    feel->FinalFall();
    EXPECT_FLOAT_EQ(Time::TimeScale(), feel->finalFallTimeScale);
    // A sequence timed in real seconds from the fall: slow for 0.6 s, then normal.
    EXPECT_NEAR(feel->GameSecondsUntil(1.6f), 0.6f * 0.3f + 1.0f, 1e-5f);
    EXPECT_NEAR(feel->GameSecondsUntil(0.5f), 0.5f * 0.3f, 1e-5f);
    feel->Throw({0, 1, 0}, HitWeight::Heavy);  // a hit in the slow motion does not stop it
    EXPECT_FLOAT_EQ(Time::TimeScale(), feel->finalFallTimeScale);
    EXPECT_NEAR(RealSecondsToNormalTime(), feel->finalFallSeconds, dt + 1e-4f);
}

TEST_F(HitFeel, ALevelLeftInTheMiddleOfTheSlowMotionHandsNormalTimeOn) {
    feel->FinalFall();
    ASSERT_LT(Time::TimeScale(), 1);
    world.Destroy(&feel->gameObject());
    Step();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(HitFeel, ALandingRaisesDustOnlyWhenItComesDownHard) {
    feel->Landing({3, 0, 3}, feel->landingMinSpeed - 0.1f);
    EXPECT_EQ(feel->landingDust->PlayCount(), 0);
    EXPECT_FLOAT_EQ(feel->ShakeStrength(), 0);
    feel->Landing({3, 0, 3}, 12);
    EXPECT_EQ(feel->landingDust->PlayCount(), 1);
    EXPECT_EQ(feel->landingDust->transform().Position(), Vec3(3, 0, 3));
    EXPECT_FLOAT_EQ(feel->ShakeStrength(), 12 * feel->landingShakePerSpeed);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);  // landings never stop the clock
}

}  // namespace
}  // namespace lf::test
