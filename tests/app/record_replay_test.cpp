// A recorded session replays as the same game: input handed to the window (here SDL events fed
// to SdlInput, with uneven frame times as a window has them) is written with --record's format,
// and `lashfall --headless --input` on that file ends in the same scene dump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_runner.h"
#include "app/input_script.h"
#include "platform/core/scene_dump.h"
#include "platform/core/world.h"
#include "platform/input/sdl_input.h"
#include "support/succeeded.h"
#include "support/xvfb.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error. The JSON parse further down
// throws on empty text, so a missing dump still fails the test.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The live game and the replay each get a data directory of their own under `dir`, so nothing the
// first run saves there can reach the second and change its outcome.
class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // a leftover directory of the same name is removed first.
        dir = fs::temp_directory_path() / ("lashfall_record_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "live");
        fs::create_directories(dir / "replay");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// SDL_Event is a union, so the type decides which member carries the position: `motion` for a
// move, `button` for a press or release.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
    }
    return e;
}

// `repeat` marks the extra key-down events that a held key produces, as opposed to its first
// press.
SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST_F(RecordReplayTest, RecordedSessionReplaysHeadlessToTheSameScene) {
    const fs::path script = dir / "session.ndjson";
    std::string error;
    {
        const std::string data = (dir / "live").string();
        const char* argv[] = {"lashfall", "--data-dir", data.c_str()};  // no seed: one is chosen and recorded
        Options options;
        ASSERT_EQ(ParseOptions(3, argv, options), "");
        GameRunner game(options);
        ASSERT_EQ(game.Start(), 0) << game.Error();
        SdlInput input(game.world());
        ASSERT_TRUE(input.Record(script.string(), {game.Seed(), 540, 960, -1}, error)) << error;
        // A drag on the joystick, a walk on the keys with a repeat, a lash with space.
        const int joyY = 960 - 211;
        const float lengths[] = {1 / 60.0f, 1 / 45.0f, 1 / 75.0f, 0.0181f, 1 / 30.0f};
        for (int frame = 0; frame < 240; ++frame) {
            if (frame == 40) input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, joyY));
            if (frame > 40 && frame < 70) input.Handle(Mouse(SDL_MOUSEMOTION, 270 + (frame - 40) * 3, joyY - frame + 40));
            if (frame == 80) input.Handle(Mouse(SDL_MOUSEBUTTONUP, 360, joyY - 30));
            if (frame == 100) input.Handle(Key(SDLK_a, true));
            if (frame == 110) input.Handle(Key(SDLK_a, true, true));
            if (frame == 120) input.Handle(Key(SDLK_UP, true));
            if (frame == 150) input.Handle(Key(SDLK_SPACE, true));
            if (frame == 152) input.Handle(Key(SDLK_SPACE, false));
            if (frame == 170) input.Handle(Key(SDLK_a, false)), input.Handle(Key(SDLK_UP, false));
            input.BeginFrame();
            game.world().Step(lengths[frame % 5]);
        }
        input.StopRecording();
        const Result<> written = WriteSceneDump(game.world(), (dir / "live.json").string());
        ASSERT_TRUE(written.Ok()) << written.Message();
    }
    Result<std::vector<ScriptedInput>> loaded = LoadInputScript(script.string());
    ASSERT_TRUE(Succeeded(loaded));
    const std::vector<ScriptedInput> lines = std::move(loaded).Value();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().type, ScriptedInputType::Session);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const ScriptedInput& e) { return e.type == ScriptedInputType::Frame; }), 240);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const ScriptedInput& e) { return e.type == ScriptedInputType::Key; }), 6)
        << "the repeat is not recorded";

    const std::string command = std::string(LASHFALL_BINARY) + " --headless --input " + script.string() + " --data-dir " +
                                (dir / "replay").string() + " --dump-scene " + (dir / "replay.json").string() + " 2>" +
                                (dir / "replay.log").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "replay.log");
    const auto live = nlohmann::json::parse(ReadAll(dir / "live.json"));
    const auto replay = nlohmann::json::parse(ReadAll(dir / "replay.json"));
    EXPECT_EQ(replay["frame"], 240);
    EXPECT_EQ(live["time"], replay["time"]);
    // The drag started play: the dumps agree on a game the input changed.
    EXPECT_EQ(live.dump().find("\"gameStarted\":true") != std::string::npos, true);
    EXPECT_TRUE(live == replay) << nlohmann::json::diff(live, replay).dump().substr(0, 2000);

    // In a window the same recording plays there to be watched: the same game, at the pace it
    // was played (240 frames of 5 s), and the window closes after the last frame (else the
    // timeout ends it and the status says so). The time is taken inside the X server's turn,
    // so waiting for another windowed test does not count.
    double recorded = 0;
    for (const ScriptedInput& e : lines) recorded += e.type == ScriptedInputType::Frame ? e.dt : 0;
    fs::create_directories(dir / "watch");
    const std::string game = "timeout 60 " + std::string(LASHFALL_BINARY) + " --input " + script.string() +
                             " --data-dir " + (dir / "watch").string() + " --dump-scene " +
                             (dir / "watch.json").string() + " 2>" + (dir / "watch.log").string();
    const std::string clock = "date +%s.%N >";
    const std::string watch = std::string(test::kXvfbRun) + " env SDL_AUDIODRIVER=dummy sh -c '" + clock +
                              (dir / "start").string() + "; " + game + "; s=$?; " + clock + (dir / "end").string() +
                              "; exit $s'";
    ASSERT_EQ(std::system(watch.c_str()), 0) << ReadAll(dir / "watch.log");
    const double seconds = std::stod(ReadAll(dir / "end")) - std::stod(ReadAll(dir / "start"));
    const auto watched = nlohmann::json::parse(ReadAll(dir / "watch.json"));
    EXPECT_EQ(watched["frame"], 240);
    EXPECT_TRUE(live == watched) << nlohmann::json::diff(live, watched).dump().substr(0, 2000);
    EXPECT_GE(seconds, recorded * 0.95) << "played faster than it was recorded";
}

}  // namespace
}  // namespace lf
