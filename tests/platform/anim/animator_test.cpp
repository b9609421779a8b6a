// The Animator on a one-bone puppet: parameters, transitions (conditions, exit times,
// cross-fades), clip events by method name, poses about a pivot, Update(0), Rebind, and being
// switched off and on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "support/log_capture.h"

namespace lf::test {

// Answers the puppet's clip events and writes down who was called when.
class EventLog : public Component {
    LF_COMPONENT(EventLog, Component)
public:
    static inline std::vector<std::string> calls;
    std::string tag = "log";
    Ref<Animator> animator;  // what the special handlers act on
    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }
    void SwitchOff() {
        Note("SwitchOff");
        animator->SetEnabled(false);
    }
    void Restart() {
        Note("Restart");
        animator->Rebind();
    }
    void Vanish() {
        Note("Vanish");
        gameObject().GetWorld()->DestroyImmediate(&gameObject());
    }
    void Reflect(Reflector& r) override {
        Super::Reflect(r);
        r.Field("tag", tag);
        r.Field("animator", animator);
        r.Method("Ping", &EventLog::Ping);
        r.Method("Pong", &EventLog::Pong);
        r.Method("SwitchOff", &EventLog::SwitchOff);
        r.Method("Restart", &EventLog::Restart);
        r.Method("Vanish", &EventLog::Vanish);
    }

private:
    void Note(const char* what) {
        const Animator* a = animator.Get();
        calls.push_back(tag + ":" + what + "@" + std::string(a ? a->CurrentState() : "?"));
    }
};
LF_REGISTER_COMPONENT(EventLog)

namespace {

using nlohmann::json;

// Clips for the puppet, given inline.
class InlineClips : public ClipSource {
public:
    explicit InlineClips(json clips) : clips_(std::move(clips)) {}
    Result<ClipFile> Read(std::string_view clip) const override {
        if (!clips_.contains(std::string(clip))) return Failure("no such clip");
        return ClipFile{"clip " + std::string(clip), clips_[std::string(clip)]};
    }

private:
    json clips_;
};

json PuppetClips() {
    return json::parse(R"({
      "rest": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [[0, [0, 0, 0]]]}}},
      "swing": {"length": 0.5, "bones": {"Arm": {"rotation": [[0, [0, 0, 0]], [0.5, [90, 0, 0]]]}},
                "events": [{"time": 0.25, "method": "Pong"}, {"time": 0, "method": "Ping"}, {"time": 0.5, "method": "Ping"}]},
      "walk": {"length": 1, "loop": true,
               "bones": {"Arm": {"rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 40]]], "position": [[0, [0, 0, 0]], [0.5, [0, 0.2, 0]]]}},
               "events": [{"time": 0.5, "method": "Pong"}]},
      "spin": {"length": 1, "bones": {"Arm": {"rotation": [[0, [0, 90, 0]]]}},
               "events": [{"time": 0.1, "method": "SwitchOff"}, {"time": 0.2, "method": "Ping"}]},
      "again": {"length": 1, "events": [{"time": 0.1, "method": "Restart"}, {"time": 0.2, "method": "Ping"}]},
      "gone": {"length": 1, "events": [{"time": 0.1, "method": "Vanish"}, {"time": 0.2, "method": "Ping"}]},
      "deaf": {"length": 1, "loop": true, "events": [{"time": 0.5, "method": "Nobody"}]}
    })");
}

json PuppetController() {
    return json::parse(R"({
      "skeleton": {"Arm": {"pivot": [0, 0.5, 0]}},
      "parameters": {"Go": "trigger", "Hit": "trigger", "Walk": "bool", "Fast": true},
      "states": {"Rest": {"clip": "rest"}, "Swing": {"clip": "swing"}, "Walk": {"clip": "walk", "speed": 2},
                 "Spin": {"clip": "spin"}, "Again": {"clip": "again"}, "Gone": {"clip": "gone"}, "Deaf": {"clip": "deaf"}},
      "defaultState": "Rest",
      "transitions": [
        {"from": "Rest", "to": "Swing", "when": ["Go"]},
        {"from": "Swing", "to": "Rest", "exitTime": 1, "fade": 0.2},
        {"from": "Rest", "to": "Walk", "when": ["Walk"]},
        {"from": "Walk", "to": "Rest", "when": ["!Walk"], "fade": 0.5},
        {"from": "any", "to": "Spin", "when": ["Hit"]}
      ]
    })");
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::calls.clear();
        Provide(PuppetController(), PuppetClips());
        ASSERT_TRUE(world.LoadSceneJson(json::parse(R"({"objects": [
          {"name": "Puppet", "components": [
             {"type": "EventLog", "fields": {"tag": "a", "animator": "Puppet"}},
             {"type": "Animator", "fields": {"controller": "puppet"}},
             {"type": "EventLog", "fields": {"tag": "b", "animator": "Puppet"}}],
           "children": [{"name": "Arm", "position": [0, 1, 0]}]}]})"),
                                        "puppet", 1));
        anim = world.Find("Puppet")->GetComponent<Animator>();
        arm = &world.Find("Puppet/Arm")->transform();
    }
    void Provide(const json& controller, const json& clips) {
        auto c = std::make_unique<AnimatorController>();
        const Result<> r = ParseAnimatorController("puppet.json", controller, InlineClips(clips), *c);
        ASSERT_TRUE(r) << r.Message();
        AnimModule::For(world).Provide("puppet", std::move(c));
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    float ArmAngleX() const { return glm::degrees(2 * std::atan2(arm->LocalRotation().x, arm->LocalRotation().w)); }

    LogCapture log;
    World world;
    Animator* anim = nullptr;
    Transform* arm = nullptr;
};

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "Rest");
    anim->SetTrigger("Go");
    EXPECT_TRUE(anim->IsTriggerSet("Go"));
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Swing");
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
    Frames(14);  // the swing ends (0.5 s), fades back to rest (0.2 s)
    EXPECT_EQ(anim->CurrentState(), "Rest");
    EXPECT_FALSE(anim->IsInTransition());
    Frames(5);
    EXPECT_EQ(anim->CurrentState(), "Rest");  // used up: it does not swing again

    // A trigger that no transition of the current state needs waits for one.
    anim->SetBool("Walk", true);
    Frames(1);
    ASSERT_EQ(anim->CurrentState(), "Walk");
    anim->SetTrigger("Go");
    Frames(4);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    EXPECT_TRUE(anim->IsTriggerSet("Go"));
    anim->SetBool("Walk", false);
    Frames(12);  // the 0.5 s fade back to rest, then the waiting trigger
    EXPECT_EQ(anim->CurrentState(), "Swing");

    // Reset before the frame: nothing happens.
    Frames(20);
    anim->SetTrigger("Go");
    anim->ResetTrigger("Go");
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "Rest");
}

TEST_F(AnimatorTest, ParametersByNameAndTheirFaults) {
    EXPECT_TRUE(anim->GetBool("Fast"));  // its default
    EXPECT_FALSE(anim->GetBool("Walk"));
    anim->SetBool("Walk", true);
    EXPECT_TRUE(anim->GetBool("Walk"));
    log.lines.clear();
    anim->SetBool("Go", true);   // a trigger
    anim->SetTrigger("Walk");    // a boolean
    anim->SetTrigger("Jump");    // nobody
    anim->SetTrigger("Jump");    // said once
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
    EXPECT_TRUE(anim->GetBool("Walk"));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("\"Go\" is a trigger, not a boolean"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("\"Walk\" is a boolean, not a trigger"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("no parameter \"Jump\""), std::string::npos) << log.lines[2];
    EXPECT_NE(log.lines[2].find("Puppet"), std::string::npos);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheEndAndTheEndEventFiresOnceBeforeIt) {
    Frames(1);
    anim->SetTrigger("Go");
    std::vector<std::string> states;
    for (int i = 0; i < 14; ++i) {
        Frames(1);
        states.emplace_back(anim->CurrentState());
    }
    // Swing from frame 1 for 0.5 s (10 frames of 0.05: its time reaches 0.5 at frame 10), then rest.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(states[static_cast<size_t>(i)], "Swing") << i;
    EXPECT_EQ(states[10], "Rest");
    EXPECT_EQ(EventLog::calls,
              (std::vector<std::string>{"a:Ping@Swing", "b:Ping@Swing", "a:Pong@Swing", "b:Pong@Swing", "a:Ping@Swing",
                                        "b:Ping@Swing"}));
}

TEST_F(AnimatorTest, EventsOfOneLongFrameFireInTimeOrderAndLoopsFireEveryRound) {
    anim->SetTrigger("Go");
    anim->Update(0.6f);  // in one long frame: the swing starts, passes 0, 0.25 and 0.5
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:Ping@Swing", "b:Ping@Swing", "a:Pong@Swing", "b:Pong@Swing",
                                                         "a:Ping@Swing", "b:Ping@Swing"}));
    Frames(10);
    EventLog::calls.clear();
    anim->SetBool("Walk", true);  // walk loops at twice its speed: Pong at 0.25 s, 0.75 s, 1.25 s ...
    Frames(1);
    ASSERT_EQ(anim->CurrentState(), "Walk");
    anim->Update(0.8f);  // clip time 0.1 .. 1.7: two rounds' Pongs
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:Pong@Walk", "b:Pong@Walk", "a:Pong@Walk", "b:Pong@Walk"}));
    EXPECT_NEAR(anim->StateTime(), 1.7, 1e-5);
}

TEST_F(AnimatorTest, AnEventOnAFrameBoundaryFiresOnce) {
    anim->SetTrigger("Go");
    anim->Update(0.125f);  // enters the swing: Ping at 0
    anim->Update(0.125f);  // ends exactly on Pong at 0.25
    anim->Update(0.125f);  // begins on it: not again
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:Ping@Swing", "b:Ping@Swing", "a:Pong@Swing", "b:Pong@Swing"}));
}

TEST_F(AnimatorTest, AStateLeftFiresNoMoreEventsThoughItStillShowsDuringTheFade) {
    anim->SetBool("Walk", true);
    Frames(1);
    world.Step(0.2f);  // walk clip time 0.1 + 0.4 = 0.5: its Pong
    EventLog::calls.clear();
    anim->SetBool("Walk", false);
    Frames(1);  // the fade out of walk begins (0.5 s)
    ASSERT_TRUE(anim->IsInTransition());
    EXPECT_EQ(anim->PreviousState(), "Walk");
    const float angleZ = glm::degrees(glm::eulerAngles(arm->LocalRotation()).z);
    EXPECT_GT(angleZ, 1.0f);  // still partly the walk's pose
    world.Step(0.45f);  // the walk's clock passes its Pong at 1.5 again, unheard
    EXPECT_TRUE(EventLog::calls.empty());
}

TEST_F(AnimatorTest, ThePoseTurnsAboutThePivotShiftsAndCrossFades) {
    anim->SetTrigger("Go");
    Frames(1);  // swing, time 0.05
    Frames(4);  // time 0.25: half way, 45 degrees (flat ends, symmetric)
    EXPECT_NEAR(ArmAngleX(), 45.0f, 0.01f);
    // The pivot (0.5 above the bone's origin) stays where it was at bind time.
    EXPECT_LT(math::Distance(arm->TransformPoint({0, 0.5f, 0}), {0, 1.5f, 0}), 1e-5f);
    Frames(5);  // the end: 90 degrees, held
    EXPECT_NEAR(ArmAngleX(), 90.0f, 0.01f);
    EXPECT_LT(math::Distance(arm->LocalPosition(), {0, 1.5f, -0.5f}), 1e-5f);
    Frames(2);  // fading to rest (0.2 s) from this frame on: 0.1 s in, half way between 90 and 0
    ASSERT_TRUE(anim->IsInTransition());
    EXPECT_NEAR(ArmAngleX(), 45.0f, 3.0f);
    Frames(4);
    EXPECT_NEAR(ArmAngleX(), 0.0f, 1e-3f);
    EXPECT_LT(math::Distance(arm->LocalPosition(), {0, 1, 0}), 1e-5f);

    // A shift adds to the bind position: walk's 0.2 up at clip time 0.5.
    anim->SetBool("Walk", true);
    Frames(1);
    world.Step(0.2f);
    EXPECT_NEAR(anim->StateTime(), 0.5, 1e-5);
    EXPECT_NEAR(arm->TransformPoint({0, 0.5f, 0}).y, 1.7f, 1e-4f);
}

TEST_F(AnimatorTest, ABoneAtRestIsHeldInItsBindPoseEvenWhenMovedBetweenFrames) {
    // Rest keys the arm to no turn and no shift: the bind pose, frame after frame.
    Frames(2);
    EXPECT_EQ(arm->LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(arm->LocalRotation(), math::Identity());
    arm->SetLocalPositionAndRotation({4, 0, 0}, math::AngleAxis(30, math::Up));  // a tween, a script
    Frames(1);
    EXPECT_EQ(arm->LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(arm->LocalRotation(), math::Identity());
    // Off rest (the swing) and back to it (its fade ends at rest).
    anim->SetTrigger("Go");
    Frames(16);
    ASSERT_EQ(anim->CurrentState(), "Rest");
    ASSERT_FALSE(anim->IsInTransition());
    EXPECT_EQ(arm->LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(arm->LocalRotation(), math::Identity());
}

TEST_F(AnimatorTest, ABoneFoundOnlyByARebindTakesItsPoseAtOnce) {
    // The puppet with a hand its scene lacks at first; rest shifts the hand up by 0.25.
    json controller = PuppetController(), clips = PuppetClips();
    controller["skeleton"]["Arm/Hand"] = json::object();
    clips["rest"]["bones"]["Arm/Hand"] = json::parse(R"({"position": [[0, [0, 0.25, 0]]]})");
    World handWorld;
    auto c = std::make_unique<AnimatorController>();
    ASSERT_TRUE(ParseAnimatorController("handed.json", controller, InlineClips(clips), *c));
    AnimModule::For(handWorld).Provide("handed", std::move(c));
    ASSERT_TRUE(handWorld.LoadSceneJson(json::parse(R"({"objects": [{"name": "Puppet",
        "components": [{"type": "Animator", "fields": {"controller": "handed"}}], "children": [{"name": "Arm"}]}]})"),
                                        "handed", 1));
    Animator* handed = handWorld.Find("Puppet")->GetComponent<Animator>();
    handed->Update(0);  // rest at its time 0, without the hand
    Transform& hand = handWorld.CreateObject("Hand", &handWorld.Find("Puppet/Arm")->transform())->transform();
    hand.SetLocalPosition({0, 0.5f, 0});
    handed->Rebind();
    handed->Update(0);  // rest at its time 0 again, now with the hand
    EXPECT_EQ(hand.LocalPosition(), Vec3(0, 0.75f, 0));
}

TEST_F(AnimatorTest, UpdateByZeroWritesThePoseAtOnceAndMovesNothingElse) {
    anim->SetTrigger("Go");
    Frames(5);  // swing at 0.2 s
    const Quat pose = arm->LocalRotation();
    const double time = anim->StateTime();
    arm->SetLocalRotation(math::Identity());
    arm->SetLocalPosition({3, 3, 3});
    anim->SetTrigger("Hit");  // would leave the swing at the next frame
    EventLog::calls.clear();
    anim->Update(0);
    EXPECT_LT(glm::length(glm::vec4(arm->LocalRotation().x, arm->LocalRotation().y, arm->LocalRotation().z, arm->LocalRotation().w) -
                          glm::vec4(pose.x, pose.y, pose.z, pose.w)),
              1e-6f);
    EXPECT_LT(arm->LocalPosition().z, 0);  // back on its arc
    EXPECT_EQ(anim->StateTime(), time);
    EXPECT_EQ(anim->CurrentState(), "Swing");
    EXPECT_TRUE(anim->IsTriggerSet("Hit"));
    EXPECT_TRUE(EventLog::calls.empty());
    // Update by a time is a frame of its own, events and all.
    anim->Update(0.05f);
    EXPECT_EQ(anim->CurrentState(), "Spin");
}

TEST_F(AnimatorTest, SwitchedOffItLeavesTheBonesAloneAndSwitchedOnItTakesThemBackAtOnce) {
    anim->SetTrigger("Go");
    Frames(5);
    anim->SetEnabled(false);
    EXPECT_EQ(AnimModule::For(world).AnimatedCount(), 0);
    arm->SetLocalRotation(math::AngleAxis(30, math::Forward));  // physics moves the limp bone
    arm->SetLocalPosition({1, 0, 0});
    const double time = anim->StateTime();
    Frames(5);
    anim->Update(0.1f);
    anim->Update(0);
    EXPECT_EQ(arm->LocalPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(anim->StateTime(), time);  // nor does its clock run
    anim->Rebind();  // as a body going limp or standing up does
    EXPECT_EQ(arm->LocalPosition(), Vec3(1, 0, 0));
    anim->SetEnabled(true);  // in the same call, before any frame: the bind pose of rest
    EXPECT_LT(math::Distance(arm->LocalPosition(), {0, 1, 0}), 1e-6f);
    EXPECT_NEAR(ArmAngleX(), 0.0f, 1e-4f);
    EXPECT_EQ(AnimModule::For(world).AnimatedCount(), 1);
    // The same when its object is switched off and on.
    Frames(2);
    anim->gameObject().SetActive(false);
    arm->SetLocalPosition({2, 0, 0});
    Frames(2);
    EXPECT_EQ(arm->LocalPosition(), Vec3(2, 0, 0));
    anim->gameObject().SetActive(true);
    EXPECT_LT(math::Distance(arm->LocalPosition(), {0, 1, 0}), 1e-6f);
}

TEST_F(AnimatorTest, RebindStartsOverFromTheDefaultStateClearingTriggersButNotBooleans) {
    anim->SetTrigger("Go");
    Frames(3);
    anim->SetBool("Walk", true);
    anim->SetTrigger("Hit");
    anim->Rebind();
    EXPECT_EQ(anim->CurrentState(), "Rest");
    EXPECT_EQ(anim->StateTime(), 0);
    EXPECT_FALSE(anim->IsTriggerSet("Hit"));
    EXPECT_TRUE(anim->GetBool("Walk"));
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Walk");
}

TEST_F(AnimatorTest, AnyStateLeadsThereOnceAndNotBackIntoItself) {
    Frames(1);
    anim->SetTrigger("Hit");
    Frames(1);
    ASSERT_EQ(anim->CurrentState(), "Spin");
    anim->SetTrigger("Hit");
    world.Step(0.02f);
    EXPECT_EQ(anim->CurrentState(), "Spin");
    EXPECT_NEAR(anim->StateTime(), 0.07, 1e-6);  // not begun again
    EXPECT_TRUE(anim->IsTriggerSet("Hit"));      // and not used up
}

TEST_F(AnimatorTest, HandlersThatStopRestartOrDestroyEndTheFrameSafely) {
    // Switched off by its own event: the later event of the same frame does not fire.
    anim->SetTrigger("Hit");
    Frames(1);
    EventLog::calls.clear();
    world.Step(0.5f);
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:SwitchOff@Spin"}));
    EXPECT_FALSE(anim->Enabled());
    EXPECT_NEAR(ArmAngleX(), 0.0f, 1e-3f);  // spin's pose (a quarter turn about up) never written

    // Rebound by its own event: the old state's later events are dropped.
    anim->SetEnabled(true);
    ASSERT_TRUE(anim->Play("Again"));
    EventLog::calls.clear();
    world.Step(0.5f);
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:Restart@Again"}));
    EXPECT_EQ(anim->CurrentState(), "Rest");

    // Its object destroyed at once by its own event: nothing further, no crash.
    ASSERT_TRUE(anim->Play("Gone"));
    EventLog::calls.clear();
    world.Step(0.5f);
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"a:Vanish@Gone"}));
    EXPECT_EQ(world.Find("Puppet"), nullptr);
    Frames(2);
    EXPECT_EQ(AnimModule::For(world).AnimatedCount(), 0);
}

TEST_F(AnimatorTest, EventsGoToEnabledComponentsOnlyAndAnEventNobodyHearsIsSaidOnce) {
    std::vector<EventLog*> logs;
    world.Find("Puppet")->GetComponents<EventLog>(logs);
    ASSERT_EQ(logs.size(), 2u);
    logs[0]->SetEnabled(false);
    anim->SetTrigger("Go");
    world.Step(0.3f);
    EXPECT_EQ(EventLog::calls, (std::vector<std::string>{"b:Ping@Swing", "b:Pong@Swing"}));
    log.lines.clear();
    ASSERT_TRUE(anim->Play("Deaf"));
    anim->Update(2.2f);  // three rounds of the loop
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("event \"Nobody\" of puppet has no receiver"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace lf::test
