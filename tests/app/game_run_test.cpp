// Whole runs of the game, headless, as the command line starts them: the start-up from the
// loader scene, the files it writes, the scene dump, scripted input and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_runner.h"
#include "platform/audio/audio_clip.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the game with real command line options against a scratch folder, then judges it by what
// it leaves behind: the exit status, the error text, the stored files and a JSON dump of the
// scenes. Most tests write their input files first, call Run, and look things up in the dump
// through Object, Component, Field and HudText. Run replaces the shared error text on each call
// and the dump whenever a dump file exists, so results must be read before the next run. A few
// tests build the runner themselves or launch the built program, where the exit status or the
// console output of a real process matters.
class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests apart even when they run in
        // parallel.
        dir = fs::temp_directory_path() / ("lashfall_run_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    // Runs the game in-process; returns the exit status and leaves the dump in `dump`.
    int Run(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"lashfall", "--headless", "--seconds", "2", "--seed", "7", "--data-dir",
                                         (dir / "data").string(), "--dump-scene", (dir / "dump.json").string()};
        // Extra options follow the defaults, so a test can give one again, as the practice yard
        // test does with --seconds 1.1 after the default 2.
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        // The pointers refer to the strings in args, which must not be changed or resized from
        // here on.
        for (auto& a : args) argv.push_back(a.c_str());
        Options options;
        EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), options), "");
        GameRunner game(options);
        int status = game.Start();
        // The frames run only after a successful start; otherwise the start's own status is
        // returned.
        if (status == 0) status = game.Run();
        error = game.Error();
        // A dump file from an earlier run in the same test stays in the folder, so a failed run
        // can leave the older dump here. Check the status before relying on the dump.
        if (fs::exists(dir / "dump.json")) dump = json::parse(ReadFile(dir / "dump.json"));
        return status;
    }

    // The dump entry of an object by path, across scenes.
    const json* Object(const std::string& path) const {
        // The returned pointer leads into the dump and is valid only until the next Run replaces
        // it. Where two scenes hold the same path, the first scene in the dump wins.
        for (const auto& s : dump["scenes"])
            for (const auto& o : s["objects"])
                if (o["path"] == path) return &o;
        return nullptr;
    }
    const json* Component(const json& object, const std::string& type) const {
        // An object may carry several components of one type; the first is returned, and null
        // means there is none.
        for (const auto& c : object["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }
    // A field of the first component of `type` in the loaded scenes.
    json Field(const std::string& type, const std::string& field) const {
        // Only the first object that has the component counts. A missing field throws from at,
        // which fails the test, while a missing component is reported below.
        for (const auto& s : dump["scenes"])
            for (const auto& o : s["objects"])
                if (const json* c = Component(o, type)) return c->at("fields").at(field);
        ADD_FAILURE() << "no " << type << " in the dump";
        return nullptr;
    }
    // The text of the label a HUD field refers to.
    std::string HudText(const std::string& field) const {
        // The dump stores a reference to another object as that object's path, so the label takes
        // a second lookup. Failures come back as bracketed text, which then shows up in the
        // caller's comparison.
        const json path = Field("UIManager", field);
        const json* label = path.is_string() ? Object(path.get<std::string>()) : nullptr;
        if (!label) return "<no label at " + path.dump() + ">";
        const json* text = Component(*label, "Text");
        return text ? text->at("fields").at("text").get<std::string>() : "<no Text>";
    }

    fs::path dir;
    json dump;
    std::string error;
};

TEST_F(GameRunTest, FirstLaunchOpensLevelOneAndReportsItsStart) {
    ASSERT_EQ(Run(), 0) << error;
    std::vector<json> events;
    std::istringstream lines(ReadFile(dir / "data" / "analytics.ndjson"));
    // The file holds one JSON object per line, so each line is parsed on its own.
    for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
    // The exact count also catches an event that is sent twice, and it guards the indexing below.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "gameplay_started");
    EXPECT_EQ(events[1]["event"], "level_started");
    EXPECT_EQ(events[1]["level"], 1);

    const json prefs = json::parse(ReadFile(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["CurrentLevelNumber"], 1);

    EXPECT_EQ(HudText("currentLevelText"), "Lv. 1");
    EXPECT_EQ(HudText("totalGemAmountText"), "0");
    // Without any input the level is open but play has not begun.
    EXPECT_EQ(Field("GameManager", "gameStarted"), false);
    // The loader outlives the level scene it opened.
    ASSERT_EQ(dump["scenes"].size(), 2u);
    EXPECT_EQ(dump["scenes"][0]["index"], 1);
    EXPECT_EQ(dump["scenes"][1]["name"], "DontDestroyOnLoad");
}

TEST_F(GameRunTest, StoredGemsShowAbbreviatedAndGarbagePrefsStillRun) {
    // The amount is stored as a string. 999999 is 999.999 thousands, which rounds up to 1000K
    // instead of moving on to the next unit.
    WriteFile(dir / "data" / "prefs.json", R"({"GAmount": "999999"})");
    ASSERT_EQ(Run(), 0) << error;
    EXPECT_EQ(HudText("totalGemAmountText"), "1000K");

    // This replaces the file used by the first run, so the zero gems below also show that nothing
    // was carried over from it.
    WriteFile(dir / "data" / "prefs.json", "\x01{{ not json at all");
    ASSERT_EQ(Run(), 0) << error;
    EXPECT_EQ(HudText("currentLevelText"), "Lv. 1");
    EXPECT_EQ(HudText("totalGemAmountText"), "0");
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json.bad"));
}

TEST_F(GameRunTest, AJoystickPressStartsPlayAndKeepsTheGemBoxInView) {
    WriteFile(dir / "input.ndjson",
              "{\"t\":0.5,\"type\":\"down\",\"target\":\"Canvas/Joystick\"}\n"
              "{\"t\":0.7,\"type\":\"move\",\"target\":\"Canvas/Joystick\",\"dx\":60,\"dy\":0}\n"
              "{\"t\":1.0,\"type\":\"up\",\"target\":\"Canvas/Joystick\"}\n");
    // The press, drag and release end at 1.0 s, well inside the default run of 2 seconds.
    ASSERT_EQ(Run({"--input", (dir / "input.ndjson").string()}), 0) << error;
    EXPECT_EQ(Field("GameManager", "gameStarted"), true);
    const json box = Field("UIManager", "totalGemBox");
    ASSERT_TRUE(box.is_string());
    const json* boxObject = Object(box.get<std::string>());
    ASSERT_NE(boxObject, nullptr);
    // Activity in the hierarchy depends on the parents too, so a box under a hidden parent would
    // fail here.
    EXPECT_EQ((*boxObject)["activeInHierarchy"], true);
}

TEST_F(GameRunTest, BadInputExitsWithStatusTwoAndAMessage) {
    WriteFile(dir / "bad_scene.json", R"({"objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})");
    // Scene names are resolved against the build list's own folder, so the bare name finds the
    // file written above.
    WriteFile(dir / "build.json", R"(["bad_scene.json"])");
    EXPECT_EQ(Run({"--build", (dir / "build.json").string()}), 2);
    EXPECT_NE(error.find("bad_scene.json: A: unknown component \"NoSuchThing\""), std::string::npos) << error;

    WriteFile(dir / "input.ndjson", "{\"t\":1,\"type\":\"jump\"}\n");
    EXPECT_EQ(Run({"--input", (dir / "input.ndjson").string()}), 2);
    EXPECT_NE(error.find("input.ndjson:1"), std::string::npos) << error;
}

TEST_F(GameRunTest, BuildListsThatLeaveNothingToOpenNameTheirFileAndTouchNoProgress) {
    // The text is compared byte for byte after each run, so even a rewrite with the same values
    // but other spacing would be noticed.
    const std::string stored = R"({"CurrentLevelNumber": 4, "CurrentSceneIndex": 1, "GAmount": "120"})";
    WriteFile(dir / "data" / "prefs.json", stored);
    WriteFile(dir / "level.json", R"({"objects":[{"name":"Arena"}]})");
    // The loader asks for build index 2, while the two-scene list below only has indexes 0 and 1.
    WriteFile(dir / "loader.json", R"({"objects":[{"name":"Boot","children":[{"name":"Loader","components":[
        {"type":"Loader","fields":{"firstSceneIndex":2,"levelCount":1,"AutoOpenScene":true}}]}]}]})");
    WriteFile(dir / "empty.json", " [ ]");
    WriteFile(dir / "short.json", R"(["loader.json", "level.json"])");
    WriteFile(dir / "recording.ndjson", "\n{\"t\":0,\"type\":\"session\",\"seed\":7,\"scene\":5}\n");
    const std::string build = (dir / "short.json").string();
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--build", (dir / "empty.json").string()},
         (dir / "empty.json").string() + ": the build list names no scenes"},
        {{"--build", build},
         (dir / "loader.json").string() +
             ": Boot/Loader: Loader.firstSceneIndex: build index 2 is past the build list " + build +
             ", which has 2 scenes"},
        {{"--build", build, "--input", (dir / "recording.ndjson").string()},
         (dir / "recording.ndjson").string() + ":2: \"scene\": build index 5 is not in the build list " + build +
             ", which has 2 scenes"},
    };
    for (const Case& c : cases) {
        // The last argument is the path that tells the cases apart in a failure message.
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadFile(dir / "data" / "prefs.json"), stored);
    }
    // Nothing else may appear in the folder, not even a prefs.json.bad, because the stored file
    // was readable.
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_TRUE(entry.path().filename() == "prefs.json" || entry.path().filename() == "analytics.ndjson")
            << entry.path();
}

TEST_F(GameRunTest, HostileFilesEndTheRunWithStatusTwoAndNameTheirPlace) {
    struct Case {
        const char* option;
        const char* file;
        std::string bytes;
        std::string message;  // after the file's full path
    } cases[] = {
        {"--build", "build.json", R"(["scene.json", 1e999])", ": line 1: number too large: 1e999"},
        {"--build", "build.json", std::string(200, '[') + std::string(200, ']'),
         ": line 1: nested deeper than 64 levels of lists and objects"},
        {"--build", "build.json", R"(["scene.json"])", ""},  // the scene below decides
        {"--input", "input.ndjson", "{\"t\":0,\"type\":\"down\",\"x\":1e300,\"y\":2}\n", ":1: \"x\" is too large (1e+300)"},
    };
    // The scene has one fault, the negative mass. It is reached only by the case whose build list
    // is valid, since the other two lists are refused while being read.
    WriteFile(dir / "scene.json", R"({"objects":[{"name":"Arena","children":[{"name":"Crate",
        "components":[{"type":"BoxCollider"},{"type":"Rigidbody","fields":{"mass":-1}}]}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        WriteFile(dir / c.file, c.bytes);
        EXPECT_EQ(Run({c.option, (dir / c.file).string()}), 2);
        // An empty message stands for the case where the fault lies in the scene, so the error
        // must name that file instead of the build list.
        const std::string expected = c.message.empty()
                                         ? (dir / "scene.json").string() + ": Arena/Crate: Rigidbody.mass: -1 is out of range (allowed: above 0)"
                                         : (dir / c.file).string() + c.message;
        EXPECT_EQ(error, expected);
    }

    // A stored file that once stopped every start: the game plays on defaults and keeps it aside.
    const std::string stored = R"({"CurrentLevelNumber": 3, "GAmount": 1e999})";
    WriteFile(dir / "data" / "prefs.json", stored);
    ASSERT_EQ(Run(), 0) << error;
    // The stored level 3 is readable, but one bad number discards the whole file, so the game
    // opens on level 1.
    EXPECT_EQ(HudText("currentLevelText"), "Lv. 1");
    // The set-aside copy must hold the player's original bytes, including the number that could
    // not be read.
    EXPECT_EQ(ReadFile(dir / "data" / "prefs.json.bad"), stored);
}

TEST_F(GameRunTest, ThePracticeYardOpensByNameAndAFingerLiftsAFighterAndDropsAGemOntoTheYard) {
    // Two fingers at once: one lifts the middle fighter by the chest and lets go up in the air,
    // the other drags a gem out of the tray.
    WriteFile(dir / "yard.ndjson",
              "{\"t\":0.5,\"type\":\"down\",\"target\":\"Yard/Fighter2/Hip/Spine\"}\n"
              "{\"t\":0.5,\"type\":\"down\",\"target\":\"DragCanvas/Tray/Gem1\",\"pointer\":1}\n"
              "{\"t\":0.6,\"type\":\"move\",\"x\":270,\"y\":720}\n"
              "{\"t\":0.6,\"type\":\"move\",\"x\":120,\"y\":380,\"pointer\":1}\n"
              "{\"t\":0.65,\"type\":\"move\",\"x\":110,\"y\":420,\"pointer\":1}\n"
              "{\"t\":0.9,\"type\":\"up\",\"x\":270,\"y\":720}\n"
              "{\"t\":0.9,\"type\":\"up\",\"x\":110,\"y\":420,\"pointer\":1}\n");
    // The run ends 0.2 s after both fingers lift at 0.9 s, early enough to find the fighter still
    // in the air.
    ASSERT_EQ(Run({"--scene", "drag", "--seconds", "1.1", "--input", (dir / "yard.ndjson").string()}), 0) << error;
    const json* fighter = Object("Yard/Fighter2");
    ASSERT_NE(fighter, nullptr);
    const json& state = Component(*fighter, "OpponentController")->at("fields");
    EXPECT_EQ(state.at("CharacterState"), "Ragdoll") << "let go by the finger";
    EXPECT_EQ(state.at("IsRagdoll"), true);
    const json* spine = Object("Yard/Fighter2/Hip/Spine");
    ASSERT_NE(spine, nullptr);
    EXPECT_GT(spine->at("position")[1].get<float>(), 2.0f) << "falling from where it was let go";
    EXPECT_EQ(Component(*Object("Yard/Fighter1"), "OpponentController")->at("fields").at("CharacterState"), "Normal")
        << "the others stand";
    // A changed path is the evidence of the drop: the gem now hangs under the drag layer, while
    // Gem2 below is still in the tray.
    EXPECT_NE(Object("DragCanvas/DragLayer/Gem1"), nullptr) << "the gem was dropped onto the drag layer";
    EXPECT_NE(Object("DragCanvas/Tray/Gem2"), nullptr);

    // The yard lies outside the loader's levels: the level order never reaches it.
    const json loader = json::parse(ReadFile(LASHFALL_SOURCE_ASSETS "/scenes/loader.json"));
    const json& fields = loader["objects"][0]["components"][0]["fields"];
    const json build = json::parse(ReadFile(LASHFALL_SOURCE_ASSETS "/build.json"));
    int yard = -1;
    for (size_t i = 0; i < build.size(); ++i)
        if (build[i] == "scenes/drag.json") yard = static_cast<int>(i);
    // The index stays at -1 if the yard is not in the build list, which would make the next
    // comparison meaningless.
    ASSERT_GE(yard, 0);
    // The levels fill the indexes from the first up to first plus count minus one. With a first
    // index of 1 and 3 levels they are 1 to 3, so the yard would have to be at 4 or later.
    EXPECT_GE(yard, fields["firstSceneIndex"].get<int>() + fields["levelCount"].get<int>());

    EXPECT_EQ(Run({"--scene", "nosuch"}), 2);
    EXPECT_NE(error.find("has no scene nosuch.json"), std::string::npos) << error;
}

// The music loop alone takes over 100 ms to synthesise: a game that sounds makes every clip
// while it loads, not in the frame that first plays one.
TEST_F(GameRunTest, AGameThatSoundsMakesEverySoundBeforeItsFirstFrame) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Options options;
    // The options are set directly because Run passes --headless, and this test needs a game that
    // opens its audio.
    options.dataDir = (dir / "data").string();
    options.scene = 1;
    options.seed = 1;
    GameRunner game(options);
    // Only Start is called, so any clip found ready below was made before a frame was played.
    ASSERT_EQ(game.Start(), 0) << game.Error();
    ::unsetenv("SDL_AUDIODRIVER");
    const std::vector<std::string> names = AudioClips::Names();
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(AudioClips::Find(name)->Generated()) << name;
}

TEST_F(GameRunTest, TheProgramRejectsUnknownOptionsWithStatusTwo) {
    const std::string cmd = std::string(LASHFALL_BINARY) + " --no-such-option >/dev/null 2>" + (dir / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    // The call returns a wait status, not the exit code, so a normal exit is confirmed before the
    // code is taken out of it.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(ReadFile(dir / "err.txt").find("--no-such-option"), std::string::npos);
}

TEST_F(GameRunTest, PlayKeepsTheConsoleQuietUnlessVerbose) {
    // Ten seconds of the autoplayer: several releases, a catch and a throw at least.
    auto console = [&](const std::string& extra) {
        // The extra text is joined straight onto the path, so it must begin with a space. Both
        // output streams go to one file, so a stray line on either one breaks the silence.
        const std::string cmd = std::string(LASHFALL_BINARY) +
                                " --headless --bot --seed 3 --level 1 --seconds 10 --data-dir " +
                                (dir / "data").string() + extra + " >" + (dir / "out.txt").string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return ReadFile(dir / "out.txt");
    };
    EXPECT_EQ(console(""), "") << "nothing at the load, at a release or at a catch";
    // The same seed, level and length are played again, and the messages below show that loading,
    // play and a catch do have something to report when asked.
    const std::string verbose = console(" --verbose");
    EXPECT_NE(verbose.find("navmesh: "), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("PlayerState: Normal"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("PlayerState: GrabbedOpponent"), std::string::npos) << verbose;
}

}  // namespace
}  // namespace lf
