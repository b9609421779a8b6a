// The humanoid body with its animator: the game's triggers and booleans, the clip events the
// controllers answer, and the hand-over between the animated and the limp body.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/field_traits.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {

// Answers the humanoid's clip events as the controllers do, noting the clip time of each.
class WhipEvents : public Component {
    LF_COMPONENT(WhipEvents, Component)
public:
    std::vector<std::pair<std::string, double>> heard;
    void ThrowWhip() { Note("ThrowWhip"); }
    void OnMiddleThrowAnimation() { Note("OnMiddleThrowAnimation"); }
    void EndThrowAnimation() { Note("EndThrowAnimation"); }
    void ThrowWhipAndGrab() { Note("ThrowWhipAndGrab"); }
    void Reflect(Reflector& r) override {
        Super::Reflect(r);
        r.Method("ThrowWhip", &WhipEvents::ThrowWhip);
        r.Method("OnMiddleThrowAnimation", &WhipEvents::OnMiddleThrowAnimation);
        r.Method("EndThrowAnimation", &WhipEvents::EndThrowAnimation);
        r.Method("ThrowWhipAndGrab", &WhipEvents::ThrowWhipAndGrab);
    }

private:
    void Note(const char* what) { heard.emplace_back(what, GetComponent<Animator>()->StateTime()); }
};
LF_REGISTER_COMPONENT(WhipEvents)

namespace {

const char* const kLimbPaths[] = {"Hip",           "Hip/Spine",     "Hip/Spine/Head",          "Hip/Spine/UpperArmL",
                                  "Hip/Spine/UpperArmL/LowerArmL", "Hip/Spine/UpperArmR", "Hip/Spine/UpperArmR/LowerArmR",
                                  "Hip/UpperLegL", "Hip/UpperLegL/LowerLegL", "Hip/UpperLegR", "Hip/UpperLegR/LowerLegR"};

class AnimatedBody : public CombatScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadJson(R"({"objects": [
          {"name": "Ground", "tag": "Ground", "layer": "Ground",
           "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60], "center": [0, -0.5, 0]}}]},
          {"name": "Body", "template": "humanoid", "components": [
             {"type": "BodyDriver", "fields": {"hip": "Body/Hip", "endLine": "Body/HoldPivot/EndLine", "selfGrabObject": "Body/GrabPoint"}},
             {"type": "WhipEvents"}]}]})"));
        anim = &Get<Animator>("Body");
        events = &Get<WhipEvents>("Body");
    }
    // Frames until `state` plays (at most `limit` seconds); the time it took.
    float Until(std::string_view state, float limit = 5) {
        float t = 0;
        while (anim->CurrentState() != state && t < limit) {
            Frames(1);
            t += 1.0f / 60;
        }
        return t;
    }
    Animator* anim = nullptr;
    WhipEvents* events = nullptr;
};

TEST_F(AnimatedBody, TheThrowRaisesItsThreeEventsOnceInOrderAndEndsInIdle) {
    Frames(5);
    anim->SetTrigger("Throw");
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Throw");
    EXPECT_NEAR(Until("Idle"), 0.8f, 0.05f);
    ASSERT_EQ(events->heard.size(), 3u);
    const char* const order[] = {"ThrowWhip", "OnMiddleThrowAnimation", "EndThrowAnimation"};
    const double at[] = {0.3, 0.4, 0.8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events->heard[i].first, order[i]);
        EXPECT_GE(events->heard[i].second, at[i] - 1e-6);
        EXPECT_LT(events->heard[i].second, at[i] + 1.0 / 60);
    }
    Frames(60);
    EXPECT_EQ(events->heard.size(), 3u);
}

TEST_F(AnimatedBody, GrabLashesReachesTheTargetAfterFourTenthsAndHoldsUntilLetGo) {
    Frames(5);
    anim->SetBool("Grab", true);
    int frames = 0;
    while (events->heard.empty() && frames < 120) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(events->heard.size(), 1u);
    EXPECT_EQ(events->heard[0].first, "ThrowWhipAndGrab");
    EXPECT_NEAR(frames / 60.0f, 0.4f, 2.0f / 60);
    Frames(120);  // the hold: the pose stays, the lash does not come again
    EXPECT_EQ(anim->CurrentState(), "Grab");
    EXPECT_EQ(events->heard.size(), 1u);
    anim->SetBool("Grab", false);
    EXPECT_LT(Until("Idle"), 0.05f);
    // Let go before the whip arrives: no arrival afterwards.
    anim->SetBool("Grab", true);
    Frames(12);
    anim->SetBool("Grab", false);
    Frames(60);
    EXPECT_EQ(events->heard.size(), 1u);
}

TEST_F(AnimatedBody, TheGamesParametersLeadToTheirStates) {
    struct Step {
        const char* trigger;  // or null
        const char* boolean;
        bool value;
        const char* state;
    };
    const Step steps[] = {
        {"HappyIdle", nullptr, false, "HappyIdle"}, {nullptr, "Walk", true, "Walk"},  {nullptr, "Run", true, "Run"},
        {nullptr, "Run", false, "Walk"},            {nullptr, "Walk", false, "Idle"}, {"Attack", nullptr, false, "Attack"},
        {nullptr, "Grab", true, "Grab"},            {"Victory", nullptr, false, "Victory"},
        {"Die", nullptr, false, "Die"},
    };
    Frames(2);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        if (s.trigger) anim->SetTrigger(s.trigger);
        else anim->SetBool(s.boolean, s.value);
        EXPECT_LT(Until(s.state, 1), 0.5f);
        Frames(20);
    }
    // The cheer ends by itself.
    anim->Rebind();
    anim->SetBool("Grab", false);
    anim->SetTrigger("HappyIdle");
    ASSERT_LT(Until("HappyIdle"), 0.5f);
    EXPECT_NEAR(Until("Idle"), 1.6f, 0.05f);
}

TEST_F(AnimatedBody, LimpTheBonesFollowTheBodyAndStandingUpTheBodyFollowsTheBones) {
    BodyDriver& body = Get<BodyDriver>("Body");
    anim->SetBool("Walk", true);
    Frames(20);
    body.SetState(CharacterState::Ragdoll);
    body.MakeRagdoll(true);
    EXPECT_FALSE(anim->Enabled());
    Frames(90);  // it falls in a heap
    Transform& hip = Get("Body/Hip").transform();
    EXPECT_LT(hip.Position().y, 0.6f);
    const Vec3 lying = hip.Position();
    Frames(10);
    EXPECT_LT(math::Distance(hip.Position(), lying), 0.05f);  // physics has it, not the walk

    body.MakeRagdoll(false);
    EXPECT_TRUE(anim->Enabled());
    EXPECT_EQ(anim->CurrentState(), "Idle");  // started over
    // At once, before any frame: every limb in idle's first pose (the bind pose: upright, as the
    // root turns) and kinematic.
    for (const char* path : kLimbPaths) {
        SCOPED_TRACE(path);
        Rigidbody& limb = Get<Rigidbody>(std::string("Body/") + path);
        EXPECT_TRUE(limb.IsKinematic());
        EXPECT_LT(glm::angle(limb.transform().Rotation() * glm::inverse(Get("Body").transform().Rotation())), 1e-3f);
    }
    EXPECT_NEAR(hip.Position().y, 1.0f, 1e-4f);
    // Walking again moves the limbs, and the kinematic bodies go with them.
    Frames(30);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    Rigidbody& shin = Get<Rigidbody>("Body/Hip/UpperLegL/LowerLegL");
    EXPECT_GT(glm::angle(shin.transform().LocalRotation()), 0.05f);
    EXPECT_LT(math::Distance(shin.Position(), shin.transform().Position()), 0.02f);
}

}  // namespace
}  // namespace lf::test
