// Tween timing, easing, loops, delays, callbacks and lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_modules.h"
#include "support/succeeded.h"

namespace lf {
namespace {

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndQuadOutIsThreeQuartersAtTheMidpoint) {
    for (int e = 0; e < EnumNames<Ease>::count; ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0), 0.0f) << EnumNames<Ease>::names[e];
        EXPECT_EQ(Evaluate(ease, 1), 1.0f) << EnumNames<Ease>::names[e];
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);  // clamped outside the run
        EXPECT_EQ(Evaluate(ease, 2.0f), 1.0f);
    }
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EnumNames<Ease>::names[int(c.ease)];
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

// Starts a tween and a routine wait of the same length in its first update.
class TweenStarter : public Component {
    LF_COMPONENT(TweenStarter, Component)
public:
    std::int64_t tweenFrame = -1, routineFrame = -1, startFrame = -1;
    void Update() override {
        if (startFrame >= 0) return;
        startFrame = Time::FrameCount();
        Tween::Delay(0.5f, [this] { tweenFrame = Time::FrameCount(); }, GetLife());
        StartCoroutine(Wait());
    }
    Routine Wait() {
        co_await WaitForSeconds(0.5f);
        routineFrame = Time::FrameCount();
    }
};
LF_REGISTER_COMPONENT(TweenStarter)

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        InstallUIModules(world);
        object = world.CreateObject("Box");
    }
    // Steps of 0.1 s keep the arithmetic readable.
    void Steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    Transform& T() { return object->transform(); }

    World world;
    GameObject* object = nullptr;
};

TEST_F(TweenTest, MoveRunsOnGameTimeFromTheNextFrameWithQuadOutByDefault) {
    int completed = 0;
    double completedAt = -1;
    const double startTime = world.clock().time;
    Tween::Move(T(), {10, 0, 0}, 1.0f).OnComplete([&] {
        ++completed;
        completedAt = world.clock().time;
    });
    EXPECT_EQ(T().Position().x, 0);  // nothing happens before the next frame
    Steps(5);
    EXPECT_NEAR(T().Position().x, 7.5f, 1e-4f);  // OutQuad(0.5) = 0.75
    Steps(4);
    EXPECT_EQ(completed, 0);
    Steps(1);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(completedAt - startTime, 1.0, 1e-5);  // ends in the frame whose time reaches start + 1
    EXPECT_FLOAT_EQ(T().Position().x, 10);
    Steps(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenStartedInAFrameEndsWithARoutineWaitOfTheSameLength) {
    auto* starter = object->AddComponent<TweenStarter>();
    Steps(8);
    ASSERT_GE(starter->startFrame, 0);
    EXPECT_EQ(starter->tweenFrame, starter->startFrame + 5);
    EXPECT_EQ(starter->routineFrame, starter->tweenFrame);
}

TEST_F(TweenTest, TimeScaleSlowsTweensUnlessTheyIgnoreIt) {
    Transform& other = world.CreateObject("Other")->transform();
    Tween::MoveX(T(), 1, 1).SetEase(Ease::Linear);
    Tween::MoveX(other, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    world.clock().timeScale = 0.5f;
    Steps(4);
    EXPECT_NEAR(T().Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(other.Position().x, 0.4f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTakesTheStartValueWhenItEnds) {
    Tween::Move(T(), {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Steps(3);
    EXPECT_EQ(T().Position().x, 0);
    T().SetPosition({4, 0, 0});  // moved while the tween waits
    Steps(2);                    // the delay ends exactly here: starts from 4
    EXPECT_NEAR(T().Position().x, 4, 1e-4f);
    Steps(5);
    EXPECT_NEAR(T().Position().x, 7, 1e-4f);
    Steps(5);
    EXPECT_NEAR(T().Position().x, 10, 1e-4f);
    // A leftover of a frame carries over the end of the delay.
    T().SetPosition({0, 0, 0});
    Tween::Move(T(), {10, 0, 0}, 1.0f).SetDelay(0.05f).SetEase(Ease::Linear);
    Steps(1);
    EXPECT_NEAR(T().Position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBackAndRestartLoopsJumpBack) {
    // The pulse: scale to 1.5 over 0.15 s and back, two runs.
    int completed = 0;
    Tween::Scale(T(), 1.5f, 0.2f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Steps(1);
    EXPECT_NEAR(T().LocalScale().x, 1.25f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(T().LocalScale().x, 1.5f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(T().LocalScale().y, 1.25f, 1e-4f);  // on the way back
    EXPECT_EQ(completed, 0);
    Steps(1);
    EXPECT_NEAR(T().LocalScale().z, 1.0f, 1e-4f);
    EXPECT_EQ(completed, 1);

    // Restart: each run starts again from the start value; -1 never ends.
    T().SetPosition({0, 0, 0});
    auto h = Tween::MoveY(T(), 1, 0.4f).SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear);
    Steps(3);
    EXPECT_NEAR(T().Position().y, 0.75f, 1e-4f);
    Steps(2);
    EXPECT_NEAR(T().Position().y, 0.25f, 1e-4f);
    Steps(40);
    EXPECT_TRUE(h.IsActive());
    EXPECT_GE(h.CompletedLoops(), 10);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    // Yoyo backward runs mirror the ease: halfway back with OutQuad is 0.75 of the way out.
    T().SetLocalScale({1, 1, 1});
    Tween::Scale(T(), 2, 1.0f).SetLoops(2, LoopType::Yoyo);
    Steps(15);
    EXPECT_NEAR(T().LocalScale().x, 1.75f, 1e-4f);
}

TEST_F(TweenTest, CallbacksRunInOrderAndCompletionMayStartTheNextTween) {
    // The opponent count pulse: scale to 3 and fade out together; at the fade's end reset the
    // scale and fade back in over 0.1 s.
    auto* label = object->AddComponent<Text>();
    int updates = 0;
    bool faded = false;
    Tween::Scale(T(), 3, 0.5f);
    Tween::Fade(*label, 0, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        faded = true;
        T().SetLocalScale({1, 1, 1});
        Tween::Fade(*label, 1, 0.1f);
    });
    Steps(5);
    EXPECT_TRUE(faded);
    EXPECT_EQ(updates, 5);
    EXPECT_FLOAT_EQ(label->color.a, 0);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 1);  // the scale tween ended in the same frame, before the fade
    Steps(1);
    EXPECT_NEAR(label->color.a, 1, 1e-5f);
}

TEST_F(TweenTest, KillStopsWithoutCallbacksUnlessAskedToComplete) {
    int completed = 0;
    auto a = Tween::MoveX(T(), 10, 1).OnComplete([&] { ++completed; });
    Steps(2);
    const float x = T().Position().x;
    a.Kill();
    Steps(3);
    EXPECT_EQ(T().Position().x, x);
    EXPECT_EQ(completed, 0);
    a.Kill(true);  // a stale handle does nothing
    EXPECT_EQ(completed, 0);

    auto b = Tween::MoveX(T(), 20, 1).SetDelay(5).OnComplete([&] { ++completed; });
    b.Kill(true);
    EXPECT_EQ(T().Position().x, 20);
    EXPECT_EQ(completed, 1);
    Tween::Rotate(T(), {0, 90, 0}, 1);
    Tween::Scale(T(), 2, 1);
    EXPECT_EQ(Tween::Kill(T(), true), 2);
    EXPECT_NEAR(T().EulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    TweenHandle empty;
    empty.SetEase(Ease::Linear).SetDelay(1).Kill();  // an empty handle is harmless
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, AYoyoKilledWithCompleteEndsWhereItsLastRunWouldHaveEnded) {
    // An odd count of runs ends out at the target, an even one back at the start, whichever run
    // it was in when killed; restart loops always end at the target.
    struct Case {
        int loops;
        LoopType type;
        int stepsBeforeKill;  // 1: amid the first run (out); 3: amid the second (back)
        float end;
    };
    const Case cases[] = {
        {1, LoopType::Yoyo, 1, 2}, {2, LoopType::Yoyo, 1, 1}, {2, LoopType::Yoyo, 3, 1},    {3, LoopType::Yoyo, 1, 2},
        {3, LoopType::Yoyo, 3, 2}, {4, LoopType::Yoyo, 3, 1}, {2, LoopType::Restart, 3, 2}, {0, LoopType::Yoyo, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << " runs, killed after " << c.stepsBeforeKill << " steps");
        T().SetLocalScale({1, 1, 1});
        int completed = 0;
        auto h =
            Tween::Scale(T(), 2, 0.2f).SetLoops(c.loops, c.type).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        Steps(c.stepsBeforeKill);
        h.Kill(true);
        EXPECT_FLOAT_EQ(T().LocalScale().x, c.end);
        EXPECT_EQ(completed, 1);
        Steps(3);
        EXPECT_FLOAT_EQ(T().LocalScale().x, c.end);
        EXPECT_FALSE(h.IsActive());
    }
}

// A kill that completes a tween whose callback kills another target's tweens, deeper than the
// kept lists reach: every level finishes its own list, outermost last.
TEST_F(TweenTest, KillsNestedInCompletionCallbacksEachFinishTheirOwnList) {
    constexpr int kDepth = 7;
    std::vector<GameObject*> chain{object};
    for (int i = 1; i < kDepth; ++i) chain.push_back(world.CreateObject("Link" + std::to_string(i)));
    std::vector<std::string> done;
    std::vector<int> inner(kDepth, -1);
    for (int i = 0; i < kDepth; ++i) {
        Transform& t = chain[static_cast<size_t>(i)]->transform();
        Tween::MoveX(t, 1.0f + static_cast<float>(i), 1).OnComplete([&, i] {
            done.push_back("move " + std::to_string(i));
            if (i + 1 < kDepth) inner[static_cast<size_t>(i)] = Tween::Kill(chain[static_cast<size_t>(i) + 1]->transform(), true);
        });
        Tween::Scale(t, 2, 1).OnComplete([&, i] { done.push_back("scale " + std::to_string(i)); });
    }
    EXPECT_EQ(Tween::Kill(T(), true), 2);
    std::vector<std::string> expected;
    for (int i = 0; i < kDepth; ++i) expected.push_back("move " + std::to_string(i));
    for (int i = kDepth - 1; i >= 0; --i) expected.push_back("scale " + std::to_string(i));
    EXPECT_EQ(done, expected);
    for (int i = 0; i + 1 < kDepth; ++i) EXPECT_EQ(inner[static_cast<size_t>(i)], 2) << "level " << i;
    for (int i = 0; i < kDepth; ++i) {
        EXPECT_FLOAT_EQ(chain[static_cast<size_t>(i)]->transform().Position().x, 1.0f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(chain[static_cast<size_t>(i)]->transform().LocalScale().x, 2.0f);
    }
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, AnEndedTweensHandleLeavesTheTweenThatTookItsSlotAlone) {
    int completed = 0;
    auto old = Tween::MoveX(T(), 10, 1).OnComplete([&] { ++completed; });
    old.Kill();
    auto now = Tween::MoveX(T(), 5, 1).SetEase(Ease::Linear).OnComplete([&] { completed += 10; });
    old.SetEase(Ease::InQuad).SetDelay(3).SetLoops(4).OnComplete([&] { completed += 100; });
    old.Pause();
    old.Kill(true);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(now.IsPlaying());
    Steps(5);
    EXPECT_NEAR(T().Position().x, 2.5f, 1e-4f) << "linear, no delay, not paused: half way after 0.5 s";
    Steps(6);
    EXPECT_EQ(completed, 10);
    EXPECT_EQ(now.CompletedLoops(), 0);  // ended: the handle reads nothing
}

// A setter or callback may start many tweens (the table grows and moves) or end its own.
TEST_F(TweenTest, ASetterThatStartsOrEndsTweensLeavesTheRunningOneSound) {
    float value = 0;
    int started = 0;
    TweenHandle self;
    self = Tween::To(object->GetLife(), [&] { return value; },
                     [&](float v) {
                         value = v;
                         for (int i = 0; i < 40; ++i, ++started) Tween::Delay(10, [] {}, object->GetLife());
                         if (v >= 1) self.Kill();
                     },
                     1.0f, 0.3f)
               .SetLoops(3);
    Steps(6);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(Tween::ActiveCount(), started);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    int completed = 0, updated = 0;
    auto h = Tween::Move(T(), {5, 5, 5}, 1).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updated; });
    Tween::Delay(0.5f, [&] { ++completed; }, object->GetLife());
    Steps(2);
    world.Destroy(object);  // at the end of the next frame, which still moves it once
    Steps(10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(updated, 3);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);

    // A generic tween lives as long as its owner.
    auto* owner = world.CreateObject("Owner");
    float value = 0;
    Tween::To(owner->GetLife(), [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    Steps(3);
    EXPECT_NEAR(value, 3, 1e-4f);
    world.DestroyImmediate(owner);
    Steps(3);
    EXPECT_NEAR(value, 3, 1e-4f);
}

TEST_F(TweenTest, DelayedCallsFireOnTimeAndOwnerlessOnesEndWithTheScene) {
    int fired = 0;
    Tween::Delay(0.3f, [&] { ++fired; });
    Steps(2);
    EXPECT_EQ(fired, 0);
    Steps(1);
    EXPECT_EQ(fired, 1);

    std::string error;
    ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(R"({"objects":[{"name":"A"}]})"), "a", 1)));
    Tween::Delay(0.2f, [&] { ++fired; });
    ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(R"({"objects":[{"name":"B"}]})"), "b", 2)));
    Steps(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndReturnsToTheStart) {
    Random::InitState(7);
    T().SetLocalPosition({1, 2, 3});
    bool done = false;
    Tween::ShakePosition(T(), 0.5f, 3, 50, 90, true).OnComplete([&] { done = true; });
    float furthest = 0;
    for (int i = 0; i < 29 && !done; ++i) {
        world.Step(1.0f / 60);
        const Vec3 d = T().LocalPosition() - Vec3(1, 2, 3);
        furthest = std::max(furthest, glm::length(d));
        EXPECT_LE(std::fabs(d.x), 3.0001f);
        EXPECT_LE(std::fabs(d.y), 3.0001f);
        EXPECT_LE(std::fabs(d.z), 3.0001f);
    }
    EXPECT_GT(furthest, 1.0f);  // it did shake
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_TRUE(done);
    EXPECT_EQ(T().LocalPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, AShakeOfMoreOffsetsThanItsBufferHoldsStillEndsAtTheStart) {
    Random::InitState(3);
    T().SetLocalPosition({1, 2, 3});
    bool done = false;
    Tween::ShakePosition(T(), 2.0f, 0.5f, 200, 90, false).OnComplete([&] { done = true; });  // 400 wanted
    Vec3 last = T().LocalPosition();
    int moves = 0;
    for (int i = 0; i < 119; ++i) {
        world.Step(1.0f / 60);
        const Vec3 d = T().LocalPosition() - Vec3(1, 2, 3);
        ASSERT_LE(glm::length(d), 0.5f * std::sqrt(3.0f) + 1e-4f);
        moves += T().LocalPosition() != last;
        last = T().LocalPosition();
    }
    EXPECT_GT(moves, 100) << "it shakes the whole time";
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_TRUE(done);
    EXPECT_EQ(T().LocalPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, RotationsLookAtAboutTheVerticalAndSpinBeyondATurn) {
    // Look at a point up and to the right: only the heading turns.
    Tween::LookAt(T(), {5, 4, 5}, 0.1f, AxisConstraint::Y);
    Steps(1);
    EXPECT_NEAR(T().EulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(T().EulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(T().EulerAngles().z, 0, 1e-3f);

    // A spin of 540 degrees added about the local up axis, linear: half way is 270 more.
    T().SetEulerAngles({0, 10, 0});
    Tween::Rotate(T(), {0, 540, 0}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Steps(5);
    EXPECT_NEAR(T().EulerAngles().y, 280, 1e-2f);
    Steps(5);
    EXPECT_NEAR(T().EulerAngles().y, 190, 1e-2f);

    // Fast takes the short way round: from 10 to 350 goes down through 0.
    T().SetEulerAngles({0, 10, 0});
    Tween::Rotate(T(), {0, 350, 0}, 1.0f).SetEase(Ease::Linear);
    Steps(5);
    EXPECT_NEAR(T().EulerAngles().y, 0, 1e-2f);
}

TEST_F(TweenTest, MoveAlongOneAxisLeavesTheOthersToWhoeverMovesThem) {
    Tween::MoveX(T(), 4, 0.2f).SetEase(Ease::Linear);
    Steps(1);
    T().SetPosition({T().Position().x, 7, 1});  // physics or a mover changes y and z meanwhile
    Steps(1);
    EXPECT_NEAR(T().Position().x, 4, 1e-4f);
    EXPECT_FLOAT_EQ(T().Position().y, 7);
    EXPECT_FLOAT_EQ(T().Position().z, 1);
}

TEST_F(TweenTest, ZeroOrBadDurationsCompleteOnTheNextFrame) {
    int completed = 0;
    Tween::Move(T(), {1, 2, 3}, 0).OnComplete([&] { ++completed; });
    Tween::Scale(T(), 2, std::nanf("")).OnComplete([&] { ++completed; });
    Steps(1);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(T().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(T().LocalScale(), Vec3(2));
}

}  // namespace
}  // namespace lf
