// The object model, lifecycle, scheduler and events of the engine core.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/event.h"
#include "platform/core/field_traits.h"
#include "platform/core/scene_dump.h"
#include "platform/core/world.h"
#include "support/succeeded.h"

namespace lf {
namespace {

// Runs small scenes through a World and compares the recorded callbacks, references and counters
// with exact expected values. Components defined here append "object name.callback" strings to one
// shared trace, so a single vector shows order across objects as well as within one. CoreTest
// supplies a World and empties the trace before each test; the tests then load JSON or create
// objects, advance time by calling Step, and read the trace. As the trace is a function-local
// static it outlives each test, so expected contents hold only from the last clear.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Records each lifecycle callback under its object's name and carries one field of each kind the
// tests need: a plain value, an object reference, a component reference and a counter. The class
// reads the name at call time, so two Probes on one object leave identical entries.
class Probe : public Component {
    LF_COMPONENT(Probe, Component)
public:
    int value = 1;
    Ref<GameObject> other;
    Ref<Probe> peer;
    int calls = 0;
    void Reflect(Reflector& r) override {
        r.Field("value", value);
        r.Field("other", other);
        r.Field("peer", peer);
        // Registered as state rather than as a field: a scene file that sets "calls" is rejected,
        // which the faulty scene test relies on.
        r.State("calls", calls);
        // The string is what Invoke("Ping", ...) looks up; a name that was not registered, such as
        // "Nope", leaves no pending call.
        r.Method("Ping", &Probe::Ping);
    }
    void Awake() override { Trace().push_back(gameObject().name + ".Awake"); }
    void OnEnable() override { Trace().push_back(gameObject().name + ".OnEnable"); }
    void Start() override { Trace().push_back(gameObject().name + ".Start"); }
    void Update() override { Trace().push_back(gameObject().name + ".Update"); }
    void OnDisable() override { Trace().push_back(gameObject().name + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(gameObject().name + ".OnDestroy"); }
    void Ping() { ++calls; }
};
LF_REGISTER_COMPONENT(Probe)

// Delayed steps that say when they ran.
class DelayedSteps : public Component {
    LF_COMPONENT(DelayedSteps, Component)
public:
    void Reflect(Reflector& r) override {
        // Each step has to be registered here before Invoke can reach it by name.
        r.Method("Lift", &DelayedSteps::Lift);
        r.Method("Turn", &DelayedSteps::Turn);
        r.Method("Drop", &DelayedSteps::Drop);
    }
    void Lift() { Trace().push_back(gameObject().name + ".Lift"); }
    void Turn() { Trace().push_back(gameObject().name + ".Turn"); }
    void Drop() { Trace().push_back(gameObject().name + ".Drop"); }
};
LF_REGISTER_COMPONENT(DelayedSteps)

class CoreTest : public ::testing::Test {
protected:
    // The trace is static and still holds the previous test's entries, so exact comparisons need
    // it emptied first.
    void SetUp() override { Trace().clear(); }
    bool Load(const std::string& text, std::string* error = nullptr) {
        // The name "test" becomes the prefix of every error message the tests compare. Malformed
        // JSON does not come back as a failed Result: parse throws before the load begins.
        const Result<> loaded = world.LoadSceneJson(nlohmann::json::parse(text), "test", 1);
        if (error) *error = loaded.Message();
        return loaded.Ok();
    }
    // GoogleTest builds a new fixture for every test, so objects, scenes and pending calls never
    // carry over from one test to the next.
    World world;
};

TEST_F(CoreTest, LifecycleRunsAwakeEnableBeforeAnyStartThenUpdates) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"A","components":[{"type":"Probe"}]},
                                     {"name":"B","components":[{"type":"Probe"}]}]})"));
    // Loading alone wakes and enables, one object at a time: A finishes both callbacks before B
    // begins. Start waits for the first Step.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    world.Step(1.0f / 60);
    // Start runs for both objects before either gets Update, so an Update can depend on what
    // another object's Start set up.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start",
                                                 "A.Update", "B.Update"}));
}

TEST_F(CoreTest, InactiveObjectsWakeWhenActivatedAndDisableWhenDeactivated) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"A","active":false,"components":[{"type":"Probe"}]}]})"));
    world.Step(0.016f);
    EXPECT_TRUE(Trace().empty());
    GameObject* a = world.Find("A");
    a->SetActive(true);
    world.Step(0.016f);
    // No Step follows, so the OnDisable in the expected trace must come from inside SetActive
    // itself.
    a->SetActive(false);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.OnDisable"}));
}

TEST_F(CoreTest, ReferencesReadEmptyOnceTheTargetIsDestroyed) {
    GameObject* a = world.CreateObject("A");
    Probe* p = a->AddComponent<Probe>();
    Ref<Probe> ref(p);
    // A Ref to the built-in transform must empty in the same way as one to an added component.
    Ref<Transform> tref(&a->transform());
    world.Destroy(a);
    EXPECT_TRUE(ref);  // destruction takes effect at the end of the frame
    world.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    // The pointer a is dangling by now, so the check goes by name instead of touching it.
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(CoreTest, DestroyImmediateAndDelayedDestroy) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    Ref<GameObject> ra(a), rb(b);
    world.DestroyImmediate(a);
    EXPECT_FALSE(ra);
    world.Destroy(b, 0.5f);
    // 29 steps of 1/60 s make about 0.483 s, short of the 0.5 s delay; the thirtieth reaches 0.5 s
    // and the object goes in that frame.
    for (int i = 0; i < 29; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(rb);
    world.Step(1.0f / 60);
    EXPECT_FALSE(rb);
}

TEST_F(CoreTest, FindWithTagAnswersTheFirstActiveTaggedObject) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"Off","tag":"DragLayer","active":false},
                                     {"name":"Parent","active":false,"children":[{"name":"Inside","tag":"DragLayer"}]},
                                     {"name":"First","tag":"DragLayer"},{"name":"Second","tag":"DragLayer"}]})"));
    EXPECT_EQ(world.FindWithTag("DragLayer"), world.Find("First")) << "inactive ones, or under inactive parents, are skipped";
    world.DestroyImmediate(world.Find("First"));
    EXPECT_EQ(world.FindWithTag("DragLayer"), world.Find("Second"));
    EXPECT_EQ(world.FindWithTag("dragLayer"), nullptr) << "tags match exactly";
    world.Find("Parent")->SetActive(true);
    // Inside was created before Second, so once its parent is active it wins, although Second is a
    // root and Inside is nested.
    EXPECT_EQ(world.FindWithTag("DragLayer"), world.Find("Parent/Inside")) << "creation order, whatever the nesting";
}

TEST_F(CoreTest, ReparentingKeepsOrDropsTheWorldPose) {
    GameObject* parent = world.CreateObject("P");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    GameObject* child = world.CreateObject("C");
    child->transform().SetLocalPosition({0, 0, 1});
    // Passing true keeps the world pose: the child stays at (0,0,1) under a parent that is moved
    // and turned, so its local position has to be recomputed.
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_NEAR(child->transform().Position().z, 1, 1e-5);
    EXPECT_NEAR(child->transform().Position().x, 0, 1e-5);
    // Detaching without the second argument also keeps the world pose, leaving local (0,0,1). Had
    // the local values been kept instead, attaching again would put the child back at x = 0 and
    // not at 11.
    child->transform().SetParent(nullptr);
    // Passing false keeps local (0,0,1) and reads it in the parent's frame: the quarter turn makes
    // it (1,0,0), and adding the parent's 10 gives x = 11.
    child->transform().SetParent(&parent->transform(), false);
    // A positive turn about up is clockwise from above: local forward maps to world +X.
    EXPECT_NEAR(child->transform().Position().x, 11, 1e-5);
    EXPECT_EQ(parent->transform().ChildCount(), 1);
    // Only the parent counts as a root; a child that stayed in the root list after SetParent would
    // make this 2.
    EXPECT_EQ(world.ActiveScene()->RootCount(), 1);
}

TEST_F(CoreTest, EulerAnglesRoundTripInZeroTo360) {
    // The angles 270 and 350 fix the range of the result, since -90 and -10 describe the same
    // rotations but would fail. The case (10,20,30) turns about all three axes, so both
    // conversions must agree on the rotation order.
    for (const Vec3 e : {Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
        const Vec3 back = math::ToEuler(math::Euler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
}

// The vector is held by reference across suspensions, so it must outlive the routine or the
// routine must be dropped first.
Routine CountSteps(std::vector<std::int64_t>& frames) {
    for (int i = 0; i < 3; ++i) {
        co_await WaitForSeconds(0.05f);
        frames.push_back(Time::FrameCount());
    }
}

TEST_F(CoreTest, RoutinesWaitInGameTimeAndDieWithTheirObject) {
    GameObject* a = world.CreateObject("A");
    Probe* p = a->AddComponent<Probe>();
    std::vector<std::int64_t> frames;
    p->StartCoroutine(CountSteps(frames));
    for (int i = 0; i < 6; ++i) world.Step(1.0f / 60);
    // A wait of 0.05 s is three frames of 1/60 s. Each wait begins where the last one ended,
    // giving frames 3 and 6, with the third due at frame 9.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{3, 6}));
    world.Destroy(a);
    // Ten more frames run well past frame 9, so a routine that survived its object would have
    // added a third entry.
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(world.scheduler().PendingRoutines(), 0);
}

Routine ZeroWait(int& hits) {
    co_await WaitForSeconds(0);
    ++hits;
}

// A wait of zero still suspends: the code after it runs neither inside StartCoroutine nor later
// than the first Step.
TEST_F(CoreTest, AZeroWaitLastsUntilTheNextFrame) {
    Probe* p = world.CreateObject("A")->AddComponent<Probe>();
    int hits = 0;
    p->StartCoroutine(ZeroWait(hits));
    EXPECT_EQ(hits, 0);
    world.Step(1.0f / 60);
    EXPECT_EQ(hits, 1);
}

TEST_F(CoreTest, DelayedCallsByNameRunOnceAndAreDroppedWithTheirObject) {
    GameObject* a = world.CreateObject("A");
    Probe* p = a->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    // Ten steps of 0.02 s cover the 0.1 s delay twice, so a call that repeated would be counted
    // more than once.
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_EQ(p->calls, 1);
    // This call is still pending when its object is destroyed, and the queue must be empty
    // afterwards. The component must not be read after the steps, as it is gone by then.
    p->Invoke("Ping", 0.1f);
    p->Invoke("Nope", 0.1f);  // logged, ignored
    world.Destroy(a);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_EQ(world.scheduler().PendingInvokes(), 0);
}

TEST_F(CoreTest, DelayedCallsDueInOneFrameRunInTheOrderTheyFellDue) {
    DelayedSteps* a = world.CreateObject("A")->AddComponent<DelayedSteps>();
    DelayedSteps* b = world.CreateObject("B")->AddComponent<DelayedSteps>();
    // Asked latest first, across two objects; all fall due within the one long frame.
    a->Invoke("Drop", 0.09f);
    b->Invoke("Turn", 0.05f);
    a->Invoke("Lift", 0.01f);
    b->Invoke("Lift", 0.05f);  // due with B.Turn: the one asked first goes first
    a->Invoke("Turn", 0.30f);  // the next frame's
    // The clock reaches 0.1 s, past the due times 0.01, 0.05, 0.05 and 0.09. They run sorted by
    // due time and not by object or by order of asking, which decides only the tie at 0.05.
    world.Step(0.1f);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.Lift", "B.Turn", "B.Lift", "A.Drop"}));
    // At 0.2 s the call set for 0.30 is not yet due, so the count stays at four; the third step
    // brings it.
    world.Step(0.1f);
    EXPECT_EQ(Trace().size(), 4u);
    world.Step(0.1f);
    EXPECT_EQ(Trace().back(), "A.Turn");
}

TEST_F(CoreTest, AComponentOfAnObjectDestroyedAtOnceReadsAsGoneInTheSameFrame) {
    GameObject* a = world.CreateObject("A");
    GameObject* child = world.CreateObject("Child", &a->transform());
    Ref<Probe> own(a->AddComponent<Probe>());
    Ref<Probe> childs(child->AddComponent<Probe>());
    Ref<Transform> childTransform(&child->transform());
    Probe* watcher = world.CreateObject("Watcher")->AddComponent<Probe>();
    // A reference stored in a component outside the destroyed tree has to empty just like the
    // local ones.
    watcher->peer = own.Get();
    world.DestroyImmediate(a);
    // No frame has ended: every reference into the tree is already empty.
    EXPECT_FALSE(own);
    EXPECT_FALSE(childs);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(watcher->peer);
    EXPECT_EQ(world.Find("A/Child"), nullptr);
    // The end of a frame must not bring the reference back to life either.
    world.Step(0.016f);
    EXPECT_FALSE(watcher->peer);
}

TEST_F(CoreTest, EventsCallInOrderSkipDeadOwnersAndRemoveTheLastMatch) {
    Event ev;
    GameObject* a = world.CreateObject("A");
    Probe* p1 = a->AddComponent<Probe>();
    Probe* p2 = world.CreateObject("B")->AddComponent<Probe>();
    ev.Add<&Probe::Ping>(p1);
    ev.Add<&Probe::Ping>(p2);
    ev.Add<&Probe::Ping>(p1);
    ev.Invoke();
    EXPECT_EQ(p1->calls, 2);
    // The list is p1, p2, p1, and Remove takes out one entry, not both. The next Invoke therefore
    // raises p1 from 2 to 3 and p2 from 1 to 2.
    ev.Remove<&Probe::Ping>(p1);
    ev.Invoke();
    EXPECT_EQ(p1->calls, 3);
    EXPECT_EQ(p2->calls, 2);
    // Destroys the component alone; its object B stays. Count drops to 1 without an Invoke in
    // between, and p2 must not be dereferenced from here on.
    world.DestroyImmediate(p2);
    EXPECT_EQ(ev.Count(), 1);
    ev.Invoke();
    EXPECT_EQ(p1->calls, 4);
}

TEST_F(CoreTest, SceneFieldsAndReferencesResolveByPath) {
    // A names B and B/C before either has appeared in the file, so paths can only be resolved once
    // all objects exist. The path in "peer" names an object, and the reference takes the Probe
    // found on it.
    ASSERT_TRUE(Load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","fields":{"value":7,"other":"B/C","peer":"B"}}]},
        {"name":"B","components":[{"type":"Probe"}],"children":[{"name":"C","position":[1,2,3]}]}]})"));
    Probe* a = world.Find("A")->GetComponent<Probe>();
    EXPECT_EQ(a->value, 7);
    ASSERT_TRUE(a->other);
    EXPECT_EQ(a->other->name, "C");
    EXPECT_EQ(a->peer.Get(), world.Find("B")->GetComponent<Probe>());
    const nlohmann::json dump = DumpWorld(world);
    // The dump lists the tree flat with parents ahead of their children: A is 0, B is 1 and B/C is
    // 2.
    const auto& objects = dump["scenes"][0]["objects"];
    EXPECT_EQ(objects[0]["components"][0]["fields"]["other"], "B/C");
    EXPECT_EQ(objects[2]["path"], "B/C");
    EXPECT_EQ(objects[2]["position"], nlohmann::json({1.0, 2.0, 3.0}));
}

// Messages run from the source name through the object's full path to the component and field,
// then the cause, so a nested object is reported as "A/B". Changing any wording in the loader
// means changing these strings.
TEST_F(CoreTest, FaultySceneFilesFailWholeWithOneMessage) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "test: A: unknown component \"Nope\""},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","fields":{"valu":1}}]}]})",
         "test: A: Probe.valu: unknown field"},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","fields":{"value":"x"}}]}]})",
         "test: A: Probe.value: expected a whole number, got \"x\""},
        {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","fields":{"other":"Z"}}]}]}]})",
         "test: A/B: Probe.other: no object at path \"Z\""},
        {R"({"objects":[{"name":"A","components":[{"type":"Probe","fields":{"calls":3}}]}]})",
         "test: A: Probe.calls: is state, not scene data"},
        {R"({"objects":[{"name":"A","layer":"Nowhere"}]})", "test: A: layer: unknown layer \"Nowhere\""},
        {R"({"objects":[{"name":"A","positon":[0,0,0]}]})", "test: A: unknown key \"positon\""},
    };
    // Gives each failing load something to lose: the old scene may be removed only after the new
    // one has been accepted in full.
    ASSERT_TRUE(Load(R"({"objects":[{"name":"Old"}]})"));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_NE(world.Find("Old"), nullptr) << "a failed load must leave the old scene";
        // Most of these cases hold a valid Probe type with a bad field, so waking objects while
        // still reading would show up here.
        EXPECT_TRUE(Trace().empty()) << "nothing of a failed scene may wake";
    }
}

TEST_F(CoreTest, CopiesOfLiveObjectsRemapInnerReferences) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"T","components":[{"type":"Probe","fields":{"other":"T/Inner","value":5}}],
                                      "children":[{"name":"Inner"}]}]})"));
    // The "other" field points inside the copied tree, so the copy needs its own Inner. A plain
    // copy of the reference would still lead to the original's child.
    GameObject* copy = world.Instantiate(*world.Find("T"));
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->value, 5);
    ASSERT_TRUE(p->other);
    // Compares identity, not names, because both trees have a child called Inner.
    EXPECT_EQ(&p->other->transform(), copy->transform().Find("Inner"));
}

TEST_F(CoreTest, SurvivingObjectsOutliveSceneLoads) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"Keep"},{"name":"Drop"}]})"));
    world.DontDestroyOnLoad(world.Find("Keep"));
    Ref<GameObject> drop(world.Find("Drop"));
    ASSERT_TRUE(Load(R"({"objects":[{"name":"New"}]})"));
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_NE(world.Find("New"), nullptr);
    // No Step has run since the second load, so replaced objects are gone by the time the load
    // returns.
    EXPECT_FALSE(drop);
    // The survivor was not merged into the new scene: one scene holds New, and another remains for
    // Keep.
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// Asks for a scene change from inside its own Update. Carrying it out there and then would destroy
// the object whose method is still running.
class LoadsNextScene : public Component {
    LF_COMPONENT(LoadsNextScene, Component)
public:
    void Update() override { gameObject().GetWorld()->LoadScene(1); }
};
LF_REGISTER_COMPONENT(LoadsNextScene)

TEST(CoreSceneLoad, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    // The process id keeps test processes running at the same time from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("lashfall_core_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before anything reads it.
    std::ofstream(dir / "a.json") << R"({"objects":[{"name":"First","components":[{"type":"LoadsNextScene"}]}]})";
    std::ofstream(dir / "b.json") << R"({"objects":[{"name":"Second"}]})";
    // The position in this array is the index that scene loads use: a.json is 0 and b.json is 1.
    std::ofstream(dir / "build.json") << R"(["a.json", "b.json"])";
    WorldOptions options;
    Result<BuildList> list = BuildList::Load(dir / "build.json");
    ASSERT_TRUE(Succeeded(list));
    // Moves the build list out of the result, so list must not be read after this line.
    options.build = std::move(list).Value();
    World world(std::move(options));
    // Loads at once, outside any frame, so First is in place for the Step that follows.
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    // One step is enough: Update makes the request, and the swap to scene 1 is finished before
    // Step returns.
    world.Step(1.0f / 60);
    EXPECT_EQ(world.ActiveScene()->buildIndex, 1);
    EXPECT_NE(world.Find("Second"), nullptr);
    EXPECT_EQ(world.Find("First"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// Destroys its own object while the loader is still walking the parent's children and waking them.
class RemovesItself : public Component {
    LF_COMPONENT(RemovesItself, Component)
public:
    void Awake() override { gameObject().GetWorld()->DestroyImmediate(&gameObject()); }
};
LF_REGISTER_COMPONENT(RemovesItself)

TEST_F(CoreTest, AnObjectRemovingItselfInAwakeLeavesItsSiblingsToWake) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"P","children":[
        {"name":"Gone","components":[{"type":"RemovesItself"}]},
        {"name":"Next","components":[{"type":"Probe"}]}]}]})"));
    EXPECT_EQ(world.Find("P/Gone"), nullptr);
    // Gone is child 0 and Next is child 1. If the removal shifted Next to 0 while the walk moved
    // on to 1, Next would never wake.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Next.Awake", "Next.OnEnable"}));
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// Switches its parent off the first time it is enabled, as a panel closing its own menu might.
class ClosesParentOnce : public Component {
    LF_COMPONENT(ClosesParentOnce, Component)
public:
    void OnEnable() override {
        // The extra ".Closer" tells this component's entries apart from those of a Probe on the
        // same object. It is logged before the guard, so repeated enables are visible too.
        Trace().push_back(gameObject().name + ".Closer.OnEnable");
        if (closed_) return;
        // Set before the nested SetActive, so anything that call sets off already sees the flag.
        // The second activation then returns early and can run to the end.
        closed_ = true;
        // Needs a parent, so this component cannot sit on a root object. The call runs inside the
        // parent's own activation, and the OnDisable callbacks happen before it returns.
        transform().Parent()->gameObject().SetActive(false);
    }
    void OnDisable() override { Trace().push_back(gameObject().name + ".Closer.OnDisable"); }

private:
    bool closed_ = false;
};
LF_REGISTER_COMPONENT(ClosesParentOnce)

// Switches its own object off as it wakes.
class ClosesSelfInAwake : public Component {
    LF_COMPONENT(ClosesSelfInAwake, Component)
public:
    // Awake runs once in a component's life, so switching the object on again later does not
    // switch it straight off. OnEnable is held back until then.
    void Awake() override { gameObject().SetActive(false); }
    void OnEnable() override { Trace().push_back(gameObject().name + ".Closer.OnEnable"); }
};
LF_REGISTER_COMPONENT(ClosesSelfInAwake)

TEST_F(CoreTest, AnOnEnableThatSwitchesItsParentOffStopsTheActivationThere) {
    ASSERT_TRUE(Load(R"({"objects":[{"name":"P","components":[{"type":"Probe"}],"children":[
        {"name":"Closer","components":[{"type":"ClosesParentOnce"},{"type":"Probe"}]},
        {"name":"After","components":[{"type":"Probe"}],"children":[{"name":"Deep","components":[{"type":"Probe"}]}]}]}]})"));
    // Neither the closer's own next component nor anything after it woke or was enabled.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P.Awake", "P.OnEnable", "Closer.Closer.OnEnable", "P.OnDisable",
                                                 "Closer.Closer.OnDisable"}));
    // P was enabled for a moment but is inactive now, so even its Start stays pending.
    world.Step(1.0f / 60);
    EXPECT_EQ(Trace().size(), 5u) << "nothing inactive starts or updates";

    Trace().clear();
    world.Find("P")->SetActive(true);
    // P and the closer are only enabled again, without a second Awake for P, while the components
    // cut off the first time now get both callbacks.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P.OnEnable", "Closer.Closer.OnEnable", "Closer.Awake", "Closer.OnEnable",
                                                 "After.Awake", "After.OnEnable", "Deep.Awake", "Deep.OnEnable"}));
    Trace().clear();
    world.Step(1.0f / 60);
    // P's Start comes only now, because it was switched off before its first frame. All four
    // Starts precede the Updates, each parent ahead of its child.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P.Start", "Closer.Start", "After.Start", "Deep.Start", "P.Update",
                                                 "Closer.Update", "After.Update", "Deep.Update"}));
}

TEST_F(CoreTest, AComponentWhoseAwakeSwitchesItsObjectOffIsEnabledOnlyWhenTheObjectIsBack) {
    // Awake of the first component switches A off, so neither its own OnEnable nor the Probe's
    // Awake may follow.
    ASSERT_TRUE(Load(R"({"objects":[{"name":"A","components":[{"type":"ClosesSelfInAwake"},{"type":"Probe"}]}]})"));
    EXPECT_TRUE(Trace().empty());
    GameObject* b = world.CreateObject("B");
    // AddComponent on an active object wakes the component at once, so B is already inactive when
    // the Probe is added.
    b->AddComponent<ClosesSelfInAwake>();
    b->AddComponent<Probe>();
    EXPECT_TRUE(Trace().empty()) << "a component added to an object gone inactive waits";
    world.Step(1.0f / 60);
    EXPECT_TRUE(Trace().empty());
    world.Find("A")->SetActive(true);
    b->SetActive(true);
    world.Step(1.0f / 60);
    // Each SetActive finishes its object before returning, which puts all of A's entries ahead of
    // B's. Step then runs both Starts before both Updates.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.Closer.OnEnable", "A.Awake", "A.OnEnable", "B.Closer.OnEnable",
                                                 "B.Awake", "B.OnEnable", "A.Start", "B.Start", "A.Update", "B.Update"}));
}

}  // namespace
}  // namespace lf
