// Files written to break the game: the JSON reader's limits, values a component cannot work
// with, templates beside a build list, and the inputs the fuzzers found (tests/data/fuzz).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/engine_setup.h"
#include "app/input_script.h"
#include "camera/opening_shot_camera.h"
#include "data_folder_run.h"
#include "fuzz_support.h"
#include "platform/core/build_list.h"
#include "platform/core/field_traits.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_builder.h"
#include "platform/core/world.h"
#include "platform/services/scratch_dir.h"
#include "scene_run.h"
#include "support/succeeded.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::ReadFile;
using lf::testing::ScratchDir;
using lf::testing::WriteFile;

// Counts wake-ups: a faulty scene must wake nothing.
int& HostileWakes() {
    // One count for the whole test program, handed out by reference: Awake adds to it and the
    // HostileScene constructor sets it back to zero. It outlives each test, so without that reset
    // a wake-up in one test would show up in the next.
    static int wakes = 0;
    return wakes;
}
// The scenes below put this component on their first object, ahead of the faulty part. A loader
// that woke objects as it built them would have woken this one before it met the fault, and the
// count would show it even if the object were removed again.
class HostileWatch : public Component {
    LF_COMPONENT(HostileWatch, Component)
public:
    void Reflect(Reflector&) override {}
    void Awake() override { ++HostileWakes(); }
};
LF_REGISTER_COMPONENT(HostileWatch)

TEST(JsonReader, RefusesWhatItCannotHoldWithFileAndLine) {
    // Cases leave the file name out because the loop below puts it in front of each message. The
    // "..." form is for syntax errors, where the rest of the text is the JSON library's own
    // wording.
    struct Case {
        std::string bytes;
        std::string message;  // after "<file>: "; a trailing "..." matches any rest
    };
    // Exactly 64 levels, the deepest nesting that is still read; it belongs to the good inputs
    // after the loop.
    const std::string deep64 = std::string(64, '[') + std::string(64, ']');
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": 1e999\n}", "line 3: number too large: 1e999"},
        {"[-1e400]", "line 1: number too large: -1e400"},
        {"[\n" + std::string(65, '[') + std::string(65, ']') + "]",
         "line 2: nested deeper than 64 levels of lists and objects"},
        {std::string(1000000, '{'), "line 1: nested deeper than 64 levels of lists and objects"},
        {"{\"a\": \"\xff\"}", "syntax error: parse error at line 1, column 8: ..."},
        {"{\"a\": 1,}", "syntax error: parse error at line 1, column 9: ..."},
        {"", "empty: there is no JSON in it"},
        // A file that is no JSON at all is named so, not by the letter the parser read last.
        {"random text\n{}", "not JSON: it begins with \"random text\\x0A{}\""},
        {"nope", "not JSON: it begins with \"nope\""},
        {"\xff\xfe[]", "not JSON: it begins with \"\\xFF\\xFE[]\""},
        {"[\"caf\xc3\xa9\", \xff]",
         "syntax error: parse error at line 1, column 11: syntax error while parsing value - invalid literal; last "
         "read: '\"caf\xc3\xa9\", \\xFF'"},
        {std::string(20, ' '), "larger than 16 bytes, the most such a file may have"},
    };
    ScratchDir dir;
    // Every case overwrites this one file, so the name in the messages stays the same throughout.
    const fs::path file = dir / "f.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        WriteFile(file, c.bytes);
        // Only the case of 20 spaces is 20 bytes long, and it alone gets the small limit of 16;
        // the rest get the limit for scene files. A new case that happened to be 20 bytes long
        // would be refused for its size, whatever it was meant to show.
        const JsonLimits limits{c.bytes.size() == 20 ? 16u : kMaxSceneFileBytes};
        const Result<nlohmann::json> read = ReadJsonFile(file, limits);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Error().file, file.string());
        const std::string expected = file.string() + ": " + c.message;
        // Cuts off the three dots and tests for a prefix: rfind from position 0 can match at the
        // very start or not at all.
        if (c.message.ends_with("..."))
            EXPECT_EQ(read.Message().rfind(expected.substr(0, expected.size() - 3), 0), 0u) << read.Message();
        else
            EXPECT_EQ(read.Message(), expected);
    }
    // At the limits exactly, and brackets inside strings do not nest.
    for (const std::string& good : {deep64, "[\"" + std::string(500, '[') + "\"]", std::string(16, ' ') + "[]"}) {
        // Each file gets its own size as the limit: 128 bytes for the brackets, 504 for the string
        // of brackets, 18 for the padded empty list. So a file exactly as large as its limit must
        // be read. The 500 brackets in the string would be far past 64 levels if they counted.
        WriteFile(file, good);
        EXPECT_TRUE(Succeeded(ReadJsonFile(file, JsonLimits{std::max<size_t>(good.size(), 16)}))) << good.substr(0, 40);
    }
}

TEST(JsonReader, FilesThatAreNoFilesAreNamed) {
    ScratchDir dir;
    // The operating system's reason follows "cannot open", which ties this text to the platform's
    // wording of the error.
    EXPECT_EQ(ReadJsonFile(dir / "none.json").Message(), (dir / "none.json").string() + ": cannot open: No such file or directory");
    EXPECT_EQ(ReadJsonFile(dir.path()).Message(), dir.path().string() + ": cannot open: it is a folder");
    // What is no regular file is refused before it is opened: a named pipe would block the game
    // until someone wrote to it, a device would never end.
    EXPECT_EQ(ReadFileBytes("/dev/zero", 1u << 16).Message(), "/dev/zero: cannot open: it is a device, not a file");
    // Nobody ever opens the other end of this pipe, so a reader that opened it in the usual
    // blocking way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    EXPECT_EQ(ReadJsonFile(dir / "pipe.json").Message(),
              (dir / "pipe.json").string() + ": cannot open: it is a named pipe, not a file");
    // The check has to look through the link at what it leads to, while the message still names
    // the path that was asked for, not the pipe behind it.
    fs::create_symlink(dir / "pipe.json", dir / "link.json");
    EXPECT_EQ(ReadJsonFile(dir / "link.json").Message(),
              (dir / "link.json").string() + ": cannot open: it is a named pipe, not a file");
    WriteFile(dir / "real.json", "[1]");
    fs::create_symlink(dir / "real.json", dir / "to-real.json");
    EXPECT_TRUE(Succeeded(ReadJsonFile(dir / "to-real.json")))
        << "a link to a file is read: a designer may link scenes";
    WriteFile(dir / "locked.json", "[]");
    fs::permissions(dir / "locked.json", fs::perms::none);
    if (::geteuid() != 0) {  // root reads anything
        EXPECT_EQ(ReadJsonFile(dir / "locked.json").Message(), (dir / "locked.json").string() + ": cannot open: Permission denied");
    }
}

// Starts from a loaded scene with the one object "Old", so that a refused load has something to
// leave alone. Tests load a faulty scene through Load and then call ExpectNothingBuilt. Because a
// refusal changes nothing, a single world can serve a whole table of faulty cases in a row.
class HostileScene : public ::testing::Test {
protected:
    HostileScene() {
        InstallModules(world);
        HostileWakes() = 0;
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and googletest
        // does not allow that in a constructor.
        EXPECT_TRUE(Succeeded(Load(R"({"objects":[{"name":"Old"}]})")));
        // Counted after the load, so that "Old" and whatever else the world holds by then are part
        // of the number to compare with.
        before = world.Objects().size();
    }
    // The text must be valid JSON, as parse throws on a syntax error before the world sees
    // anything. The same goes for a number too large for a double, such as 1e999; 1e39 still gets
    // through to the loader. "test" stands in for the file name and comes back at the start of the
    // messages.
    Result<> Load(const std::string& text) { return world.LoadSceneJson(nlohmann::json::parse(text), "test", 1); }
    // A scene of a watched object and one object A with one component.
    static std::string WithComponent(const std::string& type, const std::string& fields) {
        // Both arguments are pasted in as they are, so the fields must be a complete JSON object
        // and the type needs no escaping. Field values may name "A", the object that carries the
        // component, as the bone and button cases do.
        return R"({"objects":[{"name":"Watch","components":[{"type":"HostileWatch"}]},{"name":"A","components":[{"type":")" +
               type + R"(","fields":)" + fields + "}]}]}";
    }
    // Three ways for a refused scene to leave a mark: by name, by number of objects, and by
    // wake-ups. The number catches leftovers under any other name, such as "A"; the wake-ups catch
    // objects that were built, woken and taken away again.
    void ExpectNothingBuilt() {
        EXPECT_NE(world.Find("Old"), nullptr) << "a refused scene leaves the old one";
        EXPECT_EQ(world.Find("Watch"), nullptr);
        EXPECT_EQ(world.Objects().size(), before);
        EXPECT_EQ(HostileWakes(), 0) << "nothing of a refused scene may wake";
    }
    World world;
    size_t before = 0;
};

// The message is compared whole: scene, object path, component and field, the value as given, then
// the range. Whether a bound itself is allowed shows in the words: mass 0 is refused with "above
// 0", while "at least 0" lets 0 pass.
TEST_F(HostileScene, ValuesAComponentCannotWorkWithNameTheAllowedRange) {
    // Some numbers are chosen for what a careless conversion would make of them. 1e39 is a fine
    // double but beyond the largest float, about 3.4e38. 4294967296 is 2^32, whose low 32 bits are
    // 0, a level count that is allowed; 18446744073709551615 would turn into -1. Each must be
    // refused for its real value, not for what is left of it.
    struct Case {
        const char* type;
        const char* fields;
        const char* message;
    } cases[] = {
        {"Rigidbody", R"({"mass":-1})", "test: A: Rigidbody.mass: -1 is out of range (allowed: above 0)"},
        {"Rigidbody", R"({"mass":0})", "test: A: Rigidbody.mass: 0 is out of range (allowed: above 0)"},
        {"Rigidbody", R"({"drag":-0.5})", "test: A: Rigidbody.drag: -0.5 is out of range (allowed: at least 0)"},
        {"SphereCollider", R"({"radius":-0.5})", "test: A: SphereCollider.radius: -0.5 is out of range (allowed: above 0)"},
        {"SphereCollider", R"({"radius":1e39})", "test: A: SphereCollider.radius: the number 1e+39 is too large"},
        {"BoxCollider", R"({"size":[1,-2,1]})",
         "test: A: BoxCollider.size: [1,-2,1] is out of range (allowed for each value: at least 0)"},
        {"CapsuleCollider", R"({"direction":3})", "test: A: CapsuleCollider.direction: 3 is out of range (allowed: 0 to 2)"},
        {"CapsuleCollider", R"({"height":-2})", "test: A: CapsuleCollider.height: -2 is out of range (allowed: at least 0)"},
        {"MeshCollider", R"({"indices":[0,1,-1]})",
         "test: A: MeshCollider.indices: [0,1,-1] is out of range (allowed for each value: at least 0)"},
        {"CanvasGroup", R"({"alpha":1.5})", "test: A: CanvasGroup.alpha: 1.5 is out of range (allowed: 0 to 1)"},
        {"NavMeshAgent", R"({"speed":-3.5})", "test: A: NavMeshAgent.speed: -3.5 is out of range (allowed: at least 0)"},
        {"NavMeshSettings", R"({"agentMaxSlope":91})",
         "test: A: NavMeshSettings.agentMaxSlope: 91 is out of range (allowed: 0 to 90)"},
        {"ParticleSystem", R"({"duration":-1})", "test: A: ParticleSystem.duration: -1 is out of range (allowed: at least 0)"},
        {"Loader", R"({"firstSceneIndex":-1})", "test: A: Loader.firstSceneIndex: -1 is out of range (allowed: at least 0)"},
        {"Loader", R"({"levelCount":4294967296})",
         "test: A: Loader.levelCount: expected a 32-bit whole number, got 4294967296"},
        {"Loader", R"({"levelCount":18446744073709551615})",
         "test: A: Loader.levelCount: expected a 32-bit whole number, got 18446744073709551615"},
        {"Rigidbody", R"({"interpolation":7})",
         "test: A: Rigidbody.interpolation: expected a name or a number from 0 to 2, got 7"},
        {"ConfigurableJoint", R"({"slerpDrive":{"positionSpring":-10}})",
         "test: A: ConfigurableJoint.slerpDrive.positionSpring: -10 is out of range (allowed: at least 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        const Result<> loaded = Load(WithComponent(c.type, c.fields));
        ASSERT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.Message(), c.message);
        // Run for every case, so a leftover is reported beside the value that caused it, and not
        // only at the end of the table.
        ExpectNothingBuilt();
    }
}

// A value with parts names the part inside the field, so a designer finds the one entry of a long list.
TEST_F(HostileScene, AWrongPartOfAValueIsNamedInTheField) {
    // Indices count from 0. Where the fault is in the second entry the first one is good, so
    // "pieces[1]" shows that the index follows the faulty entry and is not just the start of the
    // list.
    struct Case {
        const char* type;
        const char* fields;
        const char* field;
        const char* what;
    } cases[] = {
        {"SkinnedMeshRenderer", R"({"pieces":[{"bone":"A"},{"bone":"Nowhere"}]})", "SkinnedMeshRenderer.pieces[1].bone",
         "no object at path \"Nowhere\""},
        {"SkinnedMeshRenderer", R"({"pieces":[{"bone":"A","slot":-1}]})", "SkinnedMeshRenderer.pieces[0].slot",
         "a slot is 0 or more, got -1"},
        {"Button", R"({"onClick":[{"target":"A","method":"Press"},{"target":"A","method":""}]})", "Button.onClick[1].method",
         "empty name"},
        {"Button", R"({"onClick":[{"target":7,"method":"Press"}]})", "Button.onClick[0].target",
         "expected an object path or null, got 7"},
        {"LineRenderer", R"({"positions":[[0,0,0],[1,2]]})", "LineRenderer.positions[1]", "expected [x, y, z], got [1,2]"},
        {"MeshRenderer", R"({"materials":[{"name":"Dead","color":[1,0]}]})", "MeshRenderer.materials[0].color",
         "expected [r, g, b, a], got [1,0]"},
        {"ConfigurableJoint", R"({"slerpDrive":{"maximumForce":"lots"}})", "ConfigurableJoint.slerpDrive.maximumForce",
         "expected a number, got \"lots\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        const Result<> loaded = Load(WithComponent(c.type, c.fields));
        ASSERT_FALSE(loaded.Ok());
        // The error is checked in its separate parts, not as one text: file, object path, field
        // and reason each have to be in their own place.
        EXPECT_EQ(loaded.Error().file, "test");
        EXPECT_EQ(loaded.Error().path, "A");
        EXPECT_EQ(loaded.Error().field, c.field);
        EXPECT_EQ(loaded.Error().what, c.what);
        ExpectNothingBuilt();
    }
}

// The counterpart of the refusals: values at the edge of a range must not be caught by it. Mass
// 1e-6 loads where 0 does not, alpha loads at both 0 and 1, and a height or a side of 0 is
// accepted. Tightening a range in a component shows up here first.
TEST_F(HostileScene, EveryValueTheComponentsAllowStillLoads) {
    struct Case {
        const char* type;
        const char* fields;
    } cases[] = {
        {"Rigidbody", R"({"mass":1e-6,"drag":0,"angularDrag":0})"},
        {"BoxCollider", R"({"size":[0,1,0]})"},  // a flat box: a floor or a trigger plane
        {"CanvasGroup", R"({"alpha":0})"},
        {"CanvasGroup", R"({"alpha":1})"},
        {"CapsuleCollider", R"({"direction":0,"height":0})"},
        {"Loader", R"({"levelCount":0,"firstSceneIndex":0,"AutoOpenScene":false})"},
        {"Joystick", R"({"handleRange":-1,"deadZone":-0.5})"},  // made non-negative at start
        {"GrabObject", R"({"followSpeed":-5})"},                // its pull is clamped to 0..1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        EXPECT_TRUE(Succeeded(Load(WithComponent(c.type, c.fields))));
        EXPECT_NE(world.Find("A"), nullptr);
    }
}

// A quaternion of huge numbers is a rotation like any other: it is made unit length, not
// taken for all zeros because its float length overflowed.
TEST_F(HostileScene, AQuaternionOfHugeNumbersIsNormalised) {
    // 3e38 still fits in a float, but its square, 9e76, does not: the float length would be
    // infinite and dividing by it would give zeros. Worked out in double, the length is the root
    // of 4 * 9e76, which is 6e38, and 3e38 / 6e38 gives the 0.5 expected for each part.
    ASSERT_TRUE(Succeeded(Load(R"({"objects":[{"name":"A","rotation":[3e38,3e38,3e38,3e38]}]})")));
    const Quat q = world.Find("A")->transform().LocalRotation();
    EXPECT_NEAR(q.x, 0.5f, 1e-6f);
    EXPECT_NEAR(q.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q.z, 0.5f, 1e-6f);
    EXPECT_NEAR(q.w, 0.5f, 1e-6f);
}

TEST_F(HostileScene, BrokenStructureFailsWholeWithOneMessage) {
    std::string deep = R"({"name":"L"})";
    // Built from the inside out: each round wraps the text so far in one more object and its list
    // of children, which is two levels. 40 rounds around the innermost object make 81, and the
    // scene's own object and list bring it to 83, past the reader's 64.
    for (int i = 0; i < 40; ++i) deep = R"({"name":"L","children":[)" + deep + "]}";
    // The message is only the beginning of what is expected, because the one about a missing
    // template goes on with folders that depend on the machine.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"objects":[{"name":"A","rotation":[0,0,0,0]}]})",
         "test: A: rotation: a quaternion [x, y, z, w] must not be all zeros"},
        {R"({"objects":[{"name":"A","rotation":[0,1e-9,0,0]}]})",
         "test: A: rotation: a quaternion [x, y, z, w] must not be this close to zero"},
        {R"({"objects":[{"name":"A","position":[0,1e39,0]}]})", "test: A: position: the number 1e+39 is too large"},
        {R"({"objects":[{"name":"A","layer":18446744073709551615}]})", "test: A: layer: expected a layer name"},
        {R"({"objects":[{"name":"A","layer":32}]})", "test: A: layer: expected a layer name"},
        {R"({"objects":[{"name":"A","template":"../secrets"}]})",
         "test: A: template: \"../secrets\" is not a template name"},
        {R"({"objects":[{"name":"A","children":[{"name":"B","template":"NoSuchTemplate"}]}]})",
         "test: A/B: template: no template \"NoSuchTemplate\" (looked in "},
        {R"({"objects":[)" + deep + "]}", "objects nested deeper than the builder reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        nlohmann::json doc;
        Result<> loaded;
        // The text of this case is never compared with anything; it only picks the way through a
        // file. Load would not do here, as it parses the string itself and so goes round the
        // reader's limit on depth.
        if (c.message.starts_with("objects nested")) {
            // Through the file reader, which refuses it before anything recurses.
            ScratchDir dir;
            WriteFile(dir / "deep.json", c.text);
            loaded = world.LoadSceneFile(dir / "deep.json", 1);
            ASSERT_FALSE(loaded.Ok());
            EXPECT_EQ(loaded.Message(), (dir / "deep.json").string() + ": line 1: nested deeper than 64 levels of lists and objects");
        } else {
            loaded = Load(c.text);
            ASSERT_FALSE(loaded.Ok());
            // Cuts the actual message to the length of the expected one. A message that is too
            // short stays as it is and fails the comparison.
            EXPECT_EQ(loaded.Message().substr(0, c.message.size()), c.message);
        }
        ExpectNothingBuilt();
    }
}

TEST_F(HostileScene, ASceneOfMoreObjectsThanAnyLevelIsRefusedWhole) {
    nlohmann::json objects = nlohmann::json::array();
    // The braces matter: the inner two pairs make an object with one key, and the pair around them
    // makes the list that "components" needs. With one pair fewer it would be an object and not a
    // list.
    objects.push_back({{"name", "Watch"}, {"components", {{{"type", "HostileWatch"}}}}});
    // With the watched object in front, this makes 100001, one more than is allowed. These objects
    // have no name of their own, and the message calls the one it stops at "GameObject".
    for (int i = 0; i < 100000; ++i) objects.push_back(nlohmann::json::object());
    const Result<> loaded = world.LoadSceneJson({{"objects", objects}}, "test", 1);
    EXPECT_EQ(loaded.Message(), "test: GameObject: more than 100000 objects");
    ExpectNothingBuilt();
}

TEST(TemplatesBesideTheBuildList, AreFoundBeforeTheGamesOwn) {
    ScratchDir dir;
    // The templates folder lies beside build.json, and that position is all that ties it to the
    // list: neither the list nor the scene mentions it.
    fs::create_directories(dir / "mine" / "templates");
    WriteFile(dir / "mine" / "build.json", R"(["arena.json"])");
    WriteFile(dir / "mine" / "arena.json", R"({"objects":[{"name":"Arena","children":[
        {"template":"Crate","name":"Crate1"},{"template":"GemIcon","name":"Gem"},{"template":"humanoid","name":"Body"}]}]})");
    WriteFile(dir / "mine" / "templates" / "Crate.json", R"({"name":"Crate","children":[{"name":"Lid"}]})");
    // Shadows the game's own GemIcon for this build list only.
    WriteFile(dir / "mine" / "templates" / "GemIcon.json", R"({"name":"MyGem","children":[{"name":"Sparkle"}]})");
    Result<BuildList> list = BuildList::Load(dir / "mine" / "build.json");
    ASSERT_TRUE(Succeeded(list));
    WorldOptions options;
    // Moves the list out of the result, so it must come after the check above, and the result is
    // not to be used afterwards.
    options.build = std::move(list).Value();
    World world(std::move(options));
    InstallModules(world);
    // Two folders in order of search: the list's own at 0, then the game's. The next comparison is
    // by text, so the expected path is normalised as well.
    ASSERT_EQ(world.TemplateFolders().size(), 2u);
    EXPECT_EQ(world.TemplateFolders()[0], (dir / "mine" / "templates").lexically_normal());
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    // "Crate1" is the name given in the scene and replaces the template's own "Crate", while "Lid"
    // can only have come out of the template file.
    EXPECT_NE(world.Find("Arena/Crate1/Lid"), nullptr);
    EXPECT_NE(world.Find("Arena/Gem/Sparkle"), nullptr) << "the list's own template comes first";
    EXPECT_NE(world.Find("Arena/Body"), nullptr) << "the game's templates are still there";

    // A broken template of the list is named by its own file.
    WriteFile(dir / "mine" / "templates" / "Crate.json", R"({"name":"Crate","components":[{"type":"SphereCollider","fields":{"radius":0}}]})");
    // The same world loads the same scene again and has to notice the changed file, so a template
    // must not be kept from one load to the next. The message starts with the template's file
    // instead of the scene's, and its path ends in "Crate", the name inside that file, not
    // "Crate1".
    EXPECT_EQ(world.LoadSceneNow(0).Message(),
              (dir / "mine" / "templates" / "Crate.json").lexically_normal().string() +
                  ": Arena/Crate: SphereCollider.radius: 0 is out of range (allowed: above 0)");
}

// Every template of one scene load draws on one budget, so a scene of many huge templates is
// refused by the file that would pass it, before that file is read; a template used twice
// costs once, and each load starts afresh.
TEST(TemplatesBesideTheBuildList, ShareOneSizeBudgetPerLoad) {
    ScratchDir dir;
    const fs::path templates = dir / "mine" / "templates";
    fs::create_directories(templates);
    WriteFile(dir / "mine" / "build.json", R"(["arena.json", "small.json"])");
    // Templates of exactly the sizes given: an object padded with spaces.
    const auto writeTemplate = [&](const std::string& name, size_t bytes) {
        const std::string object = R"({"name":")" + name + R"("})";
        // The min keeps the subtraction from going below zero, which would wrap around to an
        // enormous size_t. For "Extra" with 0 bytes asked it gives 0 - 0, no padding, and the file
        // is just its 16 bytes of JSON.
        WriteFile(templates / (name + ".json"), object + std::string(bytes - std::min(bytes, object.size()), ' '));
    };
    // Two templates of this size use up the budget to the last byte, so anything more has to fail.
    const size_t half = kMaxTemplateBytesPerLoad / 2;
    writeTemplate("Left", half);
    writeTemplate("Right", half);
    writeTemplate("Extra", 0);  // 16 bytes
    // Rewrites the scene with another template in its last object. "Left" is already used twice
    // before that, under two names.
    const auto arena = [&](const std::string& last) {
        WriteFile(dir / "mine" / "arena.json", R"({"objects":[{"template":"Left"},{"template":"Left","name":"Again"},
            {"template":"Right"},{"template":")" + last +
                                                   R"(","name":"Last"}]})");
    };
    // Left and Right come to 4 MB together. If each use were counted, the three of Left and the
    // one of Right would come to 8 MB and the scene would be refused.
    arena("Left");
    WriteFile(dir / "mine" / "small.json", R"({"objects":[{"template":"Extra","name":"Last"},{"template":"Left"}]})");
    Result<BuildList> list = BuildList::Load(dir / "mine" / "build.json");
    ASSERT_TRUE(Succeeded(list));
    WorldOptions options;
    options.build = std::move(list).Value();
    World world(std::move(options));
    InstallModules(world);
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0))) << "the whole budget, each template counted once";
    EXPECT_NE(world.Find("Again"), nullptr);

    arena("Extra");  // one byte past it
    const std::string extra = (templates / "Extra.json").lexically_normal().string();
    const std::string budget =
        " bytes are more than is left of the 4 MB that the templates of one scene may come to together";
    // Left and Right have left nothing, so even 16 bytes are too many. The message starts with the
    // scene file and the object that asks for the template, and names the template's file and size
    // after that.
    EXPECT_EQ(world.LoadSceneNow(0).Message(),
              (dir / "mine" / "arena.json").string() + ": Last: template: " + extra + ": its 16" + budget);
    EXPECT_NE(world.Find("Again"), nullptr) << "the refused scene leaves the loaded one";
    // This scene needs 16 bytes and half the budget, which fits only if nothing is carried over
    // from the loads before it.
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(1))) << "the next load has a budget of its own";

    // A template far past the budget is refused by its size alone: this one is never read.
    ASSERT_EQ(::truncate((templates / "Extra.json").c_str(), 1l << 40), 0);
    // 1099511627776 is 2^40, the length the file was just stretched to. Stretching writes no data,
    // so the file takes up hardly any disk, but a loader that read it before looking at its size
    // would try to take in a terabyte.
    EXPECT_EQ(world.LoadSceneNow(1).Message(),
              (dir / "mine" / "small.json").string() + ": Last: template: " + extra + ": its 1099511627776" + budget);
}

// One template is built on another, and a component of the outer one sits in each of three places:
// on the root, on a part it inherits and on a child it adds. All three paths must start at the
// root of the outer template, wherever the component itself sits.
TEST(TemplateOnATemplate, NamesItsOwnPathsFromItsRoot) {
    // A boss built on the body: its fields, overrides and children name the body's parts.
    ScratchDir dir;
    fs::create_directories(dir / "mine" / "templates");
    WriteFile(dir / "mine" / "build.json", R"(["arena.json"])");
    WriteFile(dir / "mine" / "arena.json", R"({"objects":[{"name":"Arena","children":[{"template":"Big","name":"Big1"}]}]})");
    WriteFile(dir / "mine" / "templates" / "Small.json", R"({"name":"Small","children":[{"name":"Hip"}]})");
    WriteFile(dir / "mine" / "templates" / "Big.json", R"({"name":"Big","template":"Small",
        "components":[{"type":"OpeningShotCamera","fields":{"targetPos":"Hip"}}],
        "overrides":{"Hip":{"components":[{"type":"OpeningShotCamera","fields":{"targetPos":"Crown"}}]}},
        "children":[{"name":"Crown","components":[{"type":"OpeningShotCamera","fields":{"targetPos":"."}}]}]})");
    Result<BuildList> list = BuildList::Load(dir / "mine" / "build.json");
    ASSERT_TRUE(Succeeded(list));
    WorldOptions options;
    options.build = std::move(list).Value();
    World world(std::move(options));
    InstallModules(world);
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    GameObject* big = world.Find("Arena/Big1");
    ASSERT_NE(big, nullptr);
    // Follows the object and its component without checking either, so use it only for paths that
    // exist and carry an OpeningShotCamera.
    const auto target = [&](const char* path) { return world.Find(path)->GetComponent<OpeningShotCamera>()->targetPos.Get(); };
    EXPECT_EQ(target("Arena/Big1"), &world.Find("Arena/Big1/Hip")->transform());
    // Read from Hip itself, "Crown" would find nothing, as Crown is a child of the root beside
    // Hip. In the same way the "." on Crown, checked next, means the root and not Crown.
    EXPECT_EQ(target("Arena/Big1/Hip"), &world.Find("Arena/Big1/Crown")->transform());
    EXPECT_EQ(target("Arena/Big1/Crown"), &big->transform());
}

TEST(BuildListFile, RefusalsNameTheFileAndTheEntry) {
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {R"({"scenes":["a.json"]})", "expected a JSON list of scene files"},
        {" [ ]\n", "the build list names no scenes"},
        {R"(["a.json", 1e999])", "line 1: number too large: 1e999"},
        {R"(["a.json", ""])", "[1]: expected a scene file path"},
        {"[\"a.json\", \"b\\u0000.json\"]", "[1]: expected a scene file path"},
        {"[\"a.json\", null]", "[1]: expected a scene file path"},
        {std::string(70, '[') + std::string(70, ']'), "line 1: nested deeper than 64 levels of lists and objects"},
        {"[" + std::string(1u << 20, ' ') + "]", "larger than 1 MB, the most such a file may have"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        WriteFile(dir / "build.json", c.bytes);
        // No a.json exists in the folder, yet the complaint is about entry 1: the entries are
        // checked for being usable paths without looking for the files.
        EXPECT_EQ(BuildList::Load(dir / "build.json").Message(), (dir / "build.json").string() + ": " + c.message);
    }
}

// Every input the fuzzers caught crashing, leaking or hanging (scripts/fuzz copies them here),
// and the ones that ended the game before there were fuzzers, is now answered plainly.
class FuzzRegression : public ::testing::TestWithParam<const char*> {
protected:
    std::vector<fs::path> Cases() const {
        std::vector<fs::path> files;
        const fs::path folder = fs::path(LASHFALL_TEST_DATA) / "fuzz" / GetParam();
        // Iterating over a folder that does not exist would throw. This way the list stays empty,
        // and the test reports the missing cases by name.
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        // A folder is listed in no fixed order; sorting makes the cases run in the same order on
        // every machine.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_P(FuzzRegression, EveryFoundInputIsAnsweredWithAClearMessage) {
    const std::string target = GetParam();
    const auto cases = Cases();
    ASSERT_FALSE(cases.empty()) << "tests/data/fuzz/" << target << " has no cases";
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.filename().string());
        // As the fuzz target reads it, with its "#repeat" stretches expanded.
        const std::string bytes = fuzz::Expanded(ReadFile(file));
        // A fresh folder for each case, so that no scene or template of one input is there for the
        // next to find.
        ScratchDir dir;
        if (target == "scene") {
            fuzz::WriteSceneAndTemplates(bytes, dir.path());
            // An empty string is the good answer here; anything else is shown in the failure.
            EXPECT_EQ(fuzz::PlaySceneFolder(dir.path()), "");
        } else if (target == "build_list") {
            WriteFile(dir / "build.json", bytes);
            const Result<BuildList> list = BuildList::Load(dir / "build.json");
            // An input may also be accepted, and then there is nothing more to check: getting this
            // far without a crash or a hang is the point. If it is refused, the message must start
            // with the file's name.
            if (!list) {
                EXPECT_EQ(list.Message().rfind((dir / "build.json").string() + ": ", 0), 0u) << list.Message();
            }
        } else if (target == "input_script") {
            const auto parsed = ParseInputScript(bytes, "in.ndjson");
            if (!parsed) {
                EXPECT_EQ(parsed.Message().rfind("in.ndjson:", 0), 0u) << parsed.Message();
            }
        } else if (target == "preferences") {
            testing::LogCapture log;
            // These files are passed on as they are, without expanding "#repeat" stretches as is
            // done for the other kinds.
            EXPECT_EQ(fuzz::RunDataFolder(ReadFile(file)), "");
        }
    }
}

// Each name is both a folder under the test data and a branch in the test above. A new one needs
// at least one case in its folder, or the test fails, and a branch of its own, or its cases would
// pass with nothing run on them.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression, ::testing::Values("scene", "build_list", "input_script", "preferences"));

}  // namespace
}  // namespace lf
