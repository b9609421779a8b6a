// The per-frame hooks (FixedUpdate, Update, LateUpdate): who gets them, in which order, and
// what a pass does when components come and go while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace lf {
namespace {

std::vector<std::string>& HookTrace() {
    static std::vector<std::string> trace;
    return trace;
}

// Records its hooks; in its Update it may act on another component or object once.
class HookRecorder : public Component {
    LF_COMPONENT(HookRecorder, Component)
public:
    enum class Act { None, Disable, Enable, DestroyNow, DestroyLater, Deactivate, ToggleSelf, AddRecorder, Idle, Busy };
    Act act = Act::None;
    Component* target = nullptr;
    GameObject* targetObject = nullptr;

    void FixedUpdate() override { Record("Fixed"); }
    void Update() override {
        Record("Update");
        const Act now = act;
        act = Act::None;
        switch (now) {
            case Act::None: break;
            case Act::Disable: target->SetEnabled(false); break;
            case Act::Enable: target->SetEnabled(true); break;
            case Act::DestroyNow: gameObject().GetWorld()->DestroyImmediate(target); break;
            case Act::DestroyLater: gameObject().GetWorld()->Destroy(target); break;
            case Act::Deactivate: targetObject->SetActive(false); break;
            case Act::ToggleSelf:
                SetEnabled(false);
                SetEnabled(true);
                break;
            case Act::AddRecorder: targetObject->AddComponent<HookRecorder>(); break;
            case Act::Idle: static_cast<HookRecorder*>(target)->SetIdle(true); break;
            case Act::Busy: static_cast<HookRecorder*>(target)->SetIdle(false); break;
        }
    }
    void LateUpdate() override { Record("Late"); }
    using Component::SetIdle;

private:
    void Record(const char* hook) { HookTrace().push_back(gameObject().name + "." + hook); }
};
LF_REGISTER_COMPONENT(HookRecorder)

// Only Update, and a type that inherits it.
class UpdateOnly : public Component {
    LF_COMPONENT(UpdateOnly, Component)
public:
    void Update() override { HookTrace().push_back(gameObject().name + ".UpdateOnly"); }
};
LF_REGISTER_COMPONENT(UpdateOnly)

class InheritsUpdate : public UpdateOnly {
    LF_COMPONENT(InheritsUpdate, UpdateOnly)
};
LF_REGISTER_COMPONENT(InheritsUpdate)

// An override kept private still counts.
class PrivateLate : public Component {
    LF_COMPONENT(PrivateLate, Component)
    void LateUpdate() override {}
};
LF_REGISTER_COMPONENT(PrivateLate)

class NoHooks : public Component {
    LF_COMPONENT(NoHooks, Component)
};
LF_REGISTER_COMPONENT(NoHooks)

// An overload of the name beside the base's hook (an animator's Update(seconds)) is no hook.
class OverloadsUpdate : public Component {
    LF_COMPONENT(OverloadsUpdate, Component)
public:
    using Component::Update;
    void Update(float) {}
};
LF_REGISTER_COMPONENT(OverloadsUpdate)

// Beside an override it inherits, the override still counts.
class OverloadsInheritedUpdate : public UpdateOnly {
    LF_COMPONENT(OverloadsInheritedUpdate, UpdateOnly)
public:
    using UpdateOnly::Update;
    void Update(float) {}
};
LF_REGISTER_COMPONENT(OverloadsInheritedUpdate)

TEST(FrameHooks, ATypeAnswersTheHooksItOverridesItselfOrThroughABase) {
    EXPECT_EQ(HookRecorder::StaticType().hooks, kFixedUpdateHook | kUpdateHook | kLateUpdateHook);
    EXPECT_EQ(UpdateOnly::StaticType().hooks, kUpdateHook);
    EXPECT_EQ(InheritsUpdate::StaticType().hooks, kUpdateHook);
    EXPECT_EQ(PrivateLate::StaticType().hooks, kLateUpdateHook);
    EXPECT_EQ(NoHooks::StaticType().hooks, 0);
    EXPECT_EQ(OverloadsUpdate::StaticType().hooks, 0);
    EXPECT_EQ(OverloadsInheritedUpdate::StaticType().hooks, kUpdateHook);
    EXPECT_EQ(Component::StaticType().hooks, kEveryFrameHook);  // not registered: asked everything
}

class FrameHooksTest : public ::testing::Test {
protected:
    void SetUp() override { HookTrace().clear(); }
    // One frame with one fixed step in it, then the trace of that frame alone.
    std::vector<std::string> Frame() {
        HookTrace().clear();
        world.Step(0.02f);
        return HookTrace();
    }
    HookRecorder* Add(const char* name) {
        GameObject* o = world.CreateObject(name);
        return o->AddComponent<HookRecorder>();
    }
    World world;
};

using Calls = std::vector<std::string>;

TEST_F(FrameHooksTest, ObjectsInCreationOrderThenComponentsInTheirOrderOnTheObject) {
    HookRecorder* a = Add("A");
    Add("B");
    GameObject* child = world.CreateObject("C", &a->transform());
    child->AddComponent<InheritsUpdate>();
    child->AddComponent<NoHooks>();
    // Added later to the first object, it still comes before the later objects.
    a->gameObject().AddComponent<UpdateOnly>();
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "B.Fixed", "A.Update", "A.UpdateOnly", "B.Update", "C.UpdateOnly", "A.Late",
                              "B.Late"}));
}

TEST_F(FrameHooksTest, ComponentsComingAndGoingDuringAPass) {
    struct Case {
        const char* name;
        HookRecorder::Act act;
        int actor, target;  // indices into A, B, C
        Calls frame, next;
    };
    const Case cases[] = {
        {"an earlier one disables a later one: skipped from that moment", HookRecorder::Act::Disable, 0, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"},
         {"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}},
        {"a later one disables an earlier one: it has had its Update", HookRecorder::Act::Disable, 2, 0,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "B.Late", "C.Late"},
         {"B.Fixed", "C.Fixed", "B.Update", "C.Update", "B.Late", "C.Late"}},
        {"removed at once by an earlier one", HookRecorder::Act::DestroyNow, 0, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"},
         {"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}},
        {"removed at the frame's end: it still has its LateUpdate", HookRecorder::Act::DestroyLater, 2, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}},
        {"its object deactivated by an earlier one", HookRecorder::Act::Deactivate, 0, 2,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "A.Late", "B.Late"},
         {"A.Fixed", "B.Fixed", "A.Update", "B.Update", "A.Late", "B.Late"}},
        {"switched off and on in its own Update: called once, and on", HookRecorder::Act::ToggleSelf, 1, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}},
        {"an earlier one sets a later one idle: it sits out from that moment on", HookRecorder::Act::Idle, 0, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"},
         {"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}},
        {"idle from its own Update: no LateUpdate either", HookRecorder::Act::Idle, 1, 1,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "C.Late"},
         {"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}},
        {"a new component waits for its Start at the next frame", HookRecorder::Act::AddRecorder, 2, 0,
         {"A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Fixed", "A.Fixed", "B.Fixed", "C.Fixed", "A.Update", "A.Update", "B.Update", "C.Update", "A.Late",
          "A.Late", "B.Late", "C.Late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookTrace().clear();
        World w;
        HookRecorder* r[] = {nullptr, nullptr, nullptr};
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) r[i] = w.CreateObject(names[i])->AddComponent<HookRecorder>();
        w.Step(0.02f);  // all started
        r[c.actor]->act = c.act;
        r[c.actor]->target = r[c.target];
        r[c.actor]->targetObject = &r[c.target]->gameObject();
        HookTrace().clear();
        w.Step(0.02f);
        EXPECT_EQ(HookTrace(), c.frame);
        HookTrace().clear();
        w.Step(0.02f);
        EXPECT_EQ(HookTrace(), c.next);
    }
}

TEST_F(FrameHooksTest, SwitchedBackOnDuringAPassAheadOfItIsReachedBehindItWaits) {
    HookRecorder* a = Add("A");
    HookRecorder* b = Add("B");
    HookRecorder* c = Add("C");
    Frame();
    b->SetEnabled(false);
    // A (ahead of B) switches B back on: B's turn is still to come in this pass.
    a->act = HookRecorder::Act::Enable;
    a->target = b;
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}));
    a->SetEnabled(false);
    // C (behind A) switches A back on: A's turn has passed, it comes back at the next hook.
    c->act = HookRecorder::Act::Enable;
    c->target = a;
    EXPECT_EQ(Frame(), (Calls{"B.Fixed", "C.Fixed", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}));
}

TEST_F(FrameHooksTest, AnIdleComponentSitsOutUntilBusyAgainAndThenTakesItsOwnPlace) {
    HookRecorder* a = Add("A");
    HookRecorder* b = Add("B");
    HookRecorder* c = Add("C");
    HookRecorder* d = Add("D");
    d->SetIdle(true);  // idle before its Start: it starts, but joins no pass
    Frame();
    b->SetIdle(true);
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}));
    // Switched off and on, and its object too, while idle: still idle.
    b->SetEnabled(false);
    b->SetEnabled(true);
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "C.Fixed", "A.Update", "C.Update", "A.Late", "C.Late"}));
    // Made busy by one ahead of it: reached in that pass, in its place.
    a->act = HookRecorder::Act::Busy;
    a->target = b;
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "C.Fixed", "A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}));
    // Made busy by one behind it: its turn has passed; it is back from the next hook on.
    a->SetIdle(true);
    c->act = HookRecorder::Act::Busy;
    c->target = a;
    EXPECT_EQ(Frame(), (Calls{"B.Fixed", "C.Fixed", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}));
    // Destroyed at once while idle, then the others' passes go on without it.
    b->SetIdle(true);
    world.DestroyImmediate(b);
    d->SetIdle(false);
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "C.Fixed", "D.Fixed", "A.Update", "C.Update", "D.Update", "A.Late", "C.Late",
                              "D.Late"}));
}

TEST_F(FrameHooksTest, InactiveAtStartThenActivatedJoinsInItsPlace) {
    HookRecorder* a = Add("A");
    HookRecorder* b = Add("B");
    b->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "A.Update", "A.Late"}));
    b->gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (Calls{"A.Fixed", "B.Fixed", "A.Update", "B.Update", "A.Late", "B.Late"}));
    world.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(Frame(), (Calls{"B.Fixed", "B.Update", "B.Late"}));
}

}  // namespace
}  // namespace lf
