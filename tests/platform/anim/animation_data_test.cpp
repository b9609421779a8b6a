// Controller and clip files: faults are named by file and field, and the game's humanoid
// controller has the parameters, states and event times the controllers rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/anim/animator_controller.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_builder.h"

namespace lf::test {
namespace {

using nlohmann::json;

// Holds one clip in memory under the name "c", so controllers can be parsed without clip files on
// disk. Any other name fails, and the "missing clip" row expects that failure's text behind the
// field that asked for the clip.
class OneClip : public ClipSource {
public:
    explicit OneClip(json clip) : clip_(std::move(clip)) {}
    Result<ClipFile> Read(std::string_view name) const override {
        if (name != "c") return Failure("no such clip");
        // The file name given here is what the parser puts in front of a clip's faults: the rows
        // below expect "c.json: bones.Leg", not the clip name "c".
        return ClipFile{"c.json", clip_};
    }

private:
    json clip_;
};

// Must parse without a fault itself, since each row of kFaults patches this text or kClip and
// expects the fault it added. Both states play "c", which shows whether a shared clip is read
// once.
const char* const kController = R"({
  "skeleton": {"Arm": {"pivot": [0, 0.5, 0]}},
  "parameters": {"Go": "trigger", "Walk": "bool"},
  "states": {"A": {"clip": "c"}, "B": {"clip": "c", "speed": 2}},
  "defaultState": "A",
  "transitions": [{"from": "A", "to": "B", "when": ["Go", "!Walk"], "fade": 0.1}, {"from": "B", "to": "A", "exitTime": 1}]})";
// The last key lies at 0.5 in a loop of length 1, so the parser has to add the closing key itself.
const char* const kClip = R"({"length": 1, "loop": true,
  "bones": {"Arm": {"rotation": [[0, [0, 0, 0]], [0.5, [10, 0, 0]]]}}, "events": [{"time": 0.5, "method": "Hop"}]})";

TEST(AnimationData, AWellFormedControllerReads) {
    AnimatorController c;
    const Result<> r = ParseAnimatorController("ctl.json", json::parse(kController), OneClip(json::parse(kClip)), c);
    ASSERT_TRUE(r) << r.Message();
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[0].clip, c.states[1].clip);  // one clip read once
    EXPECT_EQ(c.clips.size(), 1u);
    EXPECT_EQ(c.states[1].speed, 2);
    ASSERT_EQ(c.transitions.size(), 2u);
    EXPECT_EQ(c.transitions[0].conditions.size(), 2u);
    // "!Walk" is kept as a condition whose wanted value is false. Conditions stay in the order of
    // "when", so index 1 is Walk.
    EXPECT_FALSE(c.transitions[0].conditions[1].value);
    // This transition has no conditions. Its exit time is what makes it legal: with neither, it
    // would be the "always fires" fault.
    EXPECT_TRUE(c.transitions[1].hasExitTime);
    // A loop's keys are closed: the first comes back at the clip's end.
    const auto& keys = c.clips[0].tracks[0].rotation;
    // Two keys in the file become three: no turn at 0, 10 degrees at 0.5, and the first key's
    // value again at 1. It asserts because keys[2] is read next.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2].time, 1);
    EXPECT_EQ(keys[2].value, Vec3(0));
    // The controller gathers the method names in one list, and a clip's events refer to them by
    // index.
    EXPECT_EQ(c.eventMethods, std::vector<std::string>{"Hop"});
}

// Each fault, what the message must name.
struct DataFault {
    const char* name;
    // A merge patch merges objects key by key, replaces arrays whole and removes members set to
    // null. A "transitions" patch therefore drops both transitions above, while a patch of state B
    // leaves A as it was.
    const char* controllerPatch;  // JSON merge patch on kController
    const char* clipPatch;        // JSON merge patch on kClip
    // Looked for anywhere in the message, so a row may leave out the file name or the end of the
    // sentence.
    const char* message;
};

// Each row patches one side and leaves the other alone with an empty patch. Indices in the
// messages count within the patched array: for keys at 0, 0.6 and 0.4 the fault is at [2], the key
// that steps back.
const DataFault kFaults[] = {
    {"unknown key", R"({"transitions": [{"from": "A", "to": "B", "when": ["Go"], "fadeTime": 1}]})", "{}",
     "ctl.json: transitions[0]: unknown key \"fadeTime\""},
    {"unknown parameter", R"({"transitions": [{"from": "A", "to": "B", "when": ["Run"]}]})", "{}",
     "ctl.json: transitions[0].when[0]: no parameter \"Run\""},
    {"negated trigger", R"({"transitions": [{"from": "A", "to": "B", "when": ["!Go"]}]})", "{}",
     "a trigger cannot be negated"},
    {"unknown target", R"({"transitions": [{"from": "A", "to": "C", "when": ["Go"]}]})", "{}", "transitions[0].to: no state \"C\""},
    {"always fires", R"({"transitions": [{"from": "A", "to": "B"}]})", "{}", "neither conditions"},
    {"any without conditions", R"({"transitions": [{"from": "any", "to": "B", "exitTime": 1}]})", "{}",
     "from any state needs conditions"},
    {"negative fade", R"({"transitions": [{"from": "A", "to": "B", "when": ["Go"], "fade": -1}]})", "{}",
     "transitions[0].fade: must not be negative"},
    {"negative speed", R"({"states": {"B": {"clip": "c", "speed": -1}}})", "{}", "states.B.speed: must not be negative"},
    {"no default", R"({"defaultState": "Z"})", "{}", "defaultState: no state \"Z\""},
    {"missing clip", R"({"states": {"B": {"clip": "d"}}})", "{}", "ctl.json: states.B.clip: no such clip"},
    {"bad parameter type", R"({"parameters": {"Go": "float"}})", "{}", "parameters.Go: expected \"trigger\", \"bool\""},
    {"bad pivot", R"({"skeleton": {"Arm": {"pivot": [0, 1]}}})", "{}", "skeleton.Arm.pivot: expected [x, y, z]"},
    {"bone not in skeleton", "{}", R"({"bones": {"Leg": {"rotation": [[0, [0, 0, 0]]]}}})", "c.json: bones.Leg: not a bone"},
    {"keys out of order", "{}", R"({"bones": {"Arm": {"rotation": [[0, [0, 0, 0]], [0.6, [1, 0, 0]], [0.4, [2, 0, 0]]]}}})",
     "c.json: bones.Arm.rotation[2]: times must increase"},
    {"key after the end", "{}", R"({"bones": {"Arm": {"rotation": [[0, [0, 0, 0]], [1.5, [1, 0, 0]]]}}})",
     "bones.Arm.rotation[1]: time 1.5 lies outside the clip"},
    {"loop not from 0", "{}", R"({"bones": {"Arm": {"rotation": [[0.2, [0, 0, 0]]]}}})", "a looping clip's keys start at time 0"},
    {"not a key", "{}", R"({"bones": {"Arm": {"rotation": [[0, 0, 0]]}}})", "bones.Arm.rotation[0]: expected [time, [x, y, z]]"},
    {"no length", "{}", R"({"length": null})", "c.json: length:"},
    {"zero length", "{}", R"({"length": 0})", "c.json: length: must be more than 0"},
    {"event after the end", "{}", R"({"events": [{"time": 2, "method": "Hop"}]})", "events[0].time: lies outside the clip"},
    {"event without a name", "{}", R"({"events": [{"time": 0.5, "method": ""}]})", "events[0].method: expected a name"},
    {"not finite", "{}", R"({"bones": {"Arm": {"rotation": [[0, [0, "x", 0]]]}}})", "expected a number"},
};

TEST(AnimationData, EveryFaultIsNamedByFileAndField) {
    for (const DataFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        // Parsed afresh for each row, because merge_patch changes its target and one row's fault
        // would otherwise carry over to the next.
        json controller = json::parse(kController), clip = json::parse(kClip);
        controller.merge_patch(json::parse(f.controllerPatch));
        clip.merge_patch(json::parse(f.clipPatch));
        if (std::string(f.clipPatch).find("\"length\": null") != std::string::npos) clip.erase("length");
        AnimatorController c;
        c.name = "untouched";
        const Result<> r = ParseAnimatorController("ctl.json", controller, OneClip(clip), c);
        // A row that parses after all ends the whole test here, while a wrong message only marks
        // its own row and the loop goes on.
        ASSERT_FALSE(r);
        EXPECT_NE(r.Message().find(f.message), std::string::npos) << r.Message();
        EXPECT_EQ(c.name, "untouched");  // nothing of a faulty file is kept
    }
}

TEST(AnimationData, FilesThatAreMissingUnreadableOrOutsideTheFolderAreRefused) {
    AnimatorController c;
    const std::filesystem::path dir = std::filesystem::path(LASHFALL_SOURCE_ASSETS) / "animation";
    const Result<> missing = LoadAnimatorController(dir, "nobody", c);
    ASSERT_FALSE(missing);
    // "nobody" passes as a name, so the load gets as far as opening the file, and the system's own
    // reason must reach the message.
    EXPECT_NE(missing.Message().find("nobody.json: cannot open: No such file or directory"), std::string::npos) << missing.Message();
    // These are refused for the name as written, not for where it leads: the last one steps out
    // and back to the real controller. An absolute name matters because joining it to a path
    // discards the folder in front.
    for (const char* name : {"../templates/humanoid", "/etc/passwd", "", "humanoid/../humanoid"}) {
        const Result<> r = LoadAnimatorController(dir, name, c);
        ASSERT_FALSE(r) << name;
        EXPECT_NE(r.Message().find("is not a controller name"), std::string::npos) << r.Message();
    }
}

TEST(AnimationData, TheHumanoidControllerHasWhatTheGameUses) {
    AnimatorController c;
    const Result<> r = LoadAnimatorController(std::filesystem::path(LASHFALL_SOURCE_ASSETS) / "animation", "humanoid", c);
    ASSERT_TRUE(r) << r.Message();
    for (const char* trigger : {"HappyIdle", "Throw", "Victory", "Attack", "Die"}) {
        const int i = c.ParamIndex(trigger);
        // A name not found gives a negative index. This must stop the test before the cast below,
        // where -1 would become a huge index.
        ASSERT_GE(i, 0) << trigger;
        EXPECT_EQ(c.parameters[static_cast<size_t>(i)].type, AnimParamType::Trigger) << trigger;
    }
    for (const char* boolean : {"Grab", "Walk", "Idle", "Run"}) {
        const int i = c.ParamIndex(boolean);
        ASSERT_GE(i, 0) << boolean;
        EXPECT_EQ(c.parameters[static_cast<size_t>(i)].type, AnimParamType::Bool) << boolean;
    }
    EXPECT_EQ(c.states[static_cast<size_t>(c.defaultState)].name, "Idle");
    // Pairs each event's method name with its time, in the order the clip holds them. Times are
    // clip time, before the state's speed: at speed 2, an event at 0.4 comes after 0.2 s.
    auto eventTimes = [&](const char* state) {
        std::vector<std::pair<std::string, float>> out;
        const AnimationClip& clip = c.ClipOf(c.StateIndex(state));
        for (const ClipEvent& e : clip.events) out.emplace_back(c.eventMethods[static_cast<size_t>(e.method)], e.time);
        return out;
    };
    // The throw: the whip leaves the hand, half way, the end.
    const AnimationClip& thr = c.ClipOf(c.StateIndex("Throw"));
    EXPECT_FALSE(thr.loop);
    const auto throwEvents = eventTimes("Throw");
    ASSERT_EQ(throwEvents.size(), 3u);
    EXPECT_EQ(throwEvents[0].first, "ThrowWhip");
    EXPECT_EQ(throwEvents[1].first, "OnMiddleThrowAnimation");
    // Measured against the clip's length rather than a fixed time, so the throw may be retimed as
    // long as its events move with it.
    EXPECT_FLOAT_EQ(throwEvents[1].second, thr.length / 2);
    EXPECT_EQ(throwEvents[2].first, "EndThrowAnimation");
    EXPECT_FLOAT_EQ(throwEvents[2].second, thr.length);
    // With the middle at half the length and the end at the full length, this completes the order
    // of all three.
    EXPECT_LT(throwEvents[0].second, throwEvents[1].second);
    // The grab: the whip reaches the target about 0.4 s after the lash begins.
    const auto grabEvents = eventTimes("Grab");
    ASSERT_EQ(grabEvents.size(), 1u);
    EXPECT_EQ(grabEvents[0].first, "ThrowWhipAndGrab");
    EXPECT_NEAR(grabEvents[0].second, 0.4f, 0.05f);
    for (const char* looping : {"Idle", "Walk", "Run", "Victory"}) EXPECT_TRUE(c.ClipOf(c.StateIndex(looping)).loop) << looping;
    for (const char* once : {"HappyIdle", "Grab", "Attack", "Die"}) EXPECT_FALSE(c.ClipOf(c.StateIndex(once)).loop) << once;
    // Idle begins in the bind pose: a body that stands up, or goes limp, starts from it.
    std::vector<BoneOffset> pose(c.bones.size());
    const AnimationClip& idle = c.ClipOf(c.defaultState);
    // The pose has one slot for each of the controller's bones, and Sample writes into it.
    idle.Sample(0, pose);
    for (const BoneOffset& o : pose) {
        // Offsets are relative to the bind pose, so no turn and no shift mean the bind pose
        // itself. The comparison is exact: even a tiny offset in the first keys fails.
        EXPECT_EQ(o.rotation, math::Identity());
        EXPECT_EQ(o.position, Vec3(0));
    }
}

// Clips from assets/animation, but one of them given.
class AssetClipsBut : public ClipSource {
public:
    AssetClipsBut(std::string name, json clip) : name_(std::move(name)), clip_(std::move(clip)) {}
    Result<ClipFile> Read(std::string_view clip) const override {
        // Checked before the disk, so the given clip stands in for a file of the same name.
        if (clip == name_) return ClipFile{std::string(clip), clip_};
        // A clip name may hold a folder: "humanoid/throw" is read from
        // animation/humanoid/throw.json.
        Result<json> read = ReadJsonFile(std::filesystem::path(LASHFALL_SOURCE_ASSETS) / "animation" / (std::string(clip) + ".json"));
        if (!read) return Failure(read.Message());
        return ClipFile{std::string(clip), std::move(read).Value()};
    }

private:
    std::string name_;
    json clip_;
};

TEST(AnimationData, TheExamplesOfTheAnimationDocsRead) {
    std::ifstream in(std::string(LASHFALL_SOURCE_ASSETS) + "/../docs/animation.md");
    std::stringstream text;
    // If the document cannot be opened the text stays empty, no block is found, and the count
    // below fails.
    text << in.rdbuf();
    std::vector<json> blocks;
    const std::string open = "```json\n", doc = text.str();
    for (size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
        // Steps past the opening fence to the JSON itself. With a fence of 8 characters at 100 and
        // the closing one at 150, the block is the 42 characters from 108, and the search resumes
        // at 150.
        at += open.size();
        const size_t end = doc.find("```", at);
        blocks.push_back(json::parse(doc.substr(at, end - at)));
        at = end;
    }
    // The blocks are known by their order: a component, a controller, a clip. Another JSON example
    // in the document changes this count and may shift the indices below.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]["type"], "Animator");
    AnimatorController c;
    // Clips named by the example controller are read from the assets, so it may only name ones
    // that exist there.
    const Result<> controller = ParseAnimatorController("example", blocks[1], AssetClipsBut("", {}), c);
    EXPECT_TRUE(controller) << controller.Message();
    // The clip example, as the humanoid's throw.
    Result<json> read = ReadJsonFile(std::filesystem::path(LASHFALL_SOURCE_ASSETS) / "animation/humanoid.json");
    ASSERT_TRUE(read.Ok()) << read.Message();
    const json humanoid = std::move(read).Value();
    // The example replaces the real throw inside the humanoid controller, so the bones it moves
    // must be in the humanoid's skeleton.
    const Result<> clip = ParseAnimatorController("humanoid", humanoid, AssetClipsBut("humanoid/throw", blocks[2]), c);
    EXPECT_TRUE(clip) << clip.Message();
}

}  // namespace
}  // namespace lf::test
