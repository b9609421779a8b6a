// The game in a real window (under Xvfb, with Mesa's software OpenGL): a level won through the
// death zone's win sequence shows the reward panel, a lost one the fail panel, as the GL renderer
// draws them, and the frame that loads a scene shows the one it ended. The game runs as its own process and ends
// through its normal shutdown, as a player's session does, with every sanitizer check on. Its levels are the first
// level with the opponents (or the player) placed in the death zone, in a build list of the test's own, so the win or
// the loss comes at once. Skipped where there is no xvfb-run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/engine_setup.h"
#include "flow/flow_fixture.h"
#include "platform/core/world.h"
#include "platform/render/png_read.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"
#include "support/xvfb.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWidth = 540, kHeight = 960;
// Build indices of the test's list: 0 the game's loader, then the three levels.
constexpr int kWonLevel = 1, kLostLevel = 2, kPlainLevel = 3;
// A window's first frames are long (the level's load counts, up to the frame clock's limit of a
// quarter second each), so the fall comes up to this much later in game time than headless.
constexpr float kLate = 0.6f;

std::string WholeFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first level with the named fighters moved down into its death zone, each keeping its place
// over the floor.
json FirstLevelWithFallen(bool opponents, bool player) {
    json level = json::parse(WholeFile(FindAssetsDir() / "scenes" / "level1.json"));
    float zoneHeight = -10;
    for (const json& o : level["objects"])
        if (o["name"] == "DeathZone") zoneHeight = o["position"][1].get<float>();
    for (json& o : level["objects"]) {
        if (o["name"] != "OpponentManager") continue;
        for (json& fighter : o["children"]) {
            const bool isPlayer = fighter["name"] == "Player";
            if (isPlayer ? player : opponents) fighter["position"][1] = zoneHeight;
        }
    }
    return level;
}

class WindowedPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        dir = fs::temp_directory_path() / ("lashfall_windowed_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "won.json") << FirstLevelWithFallen(true, false).dump();
        std::ofstream(dir / "lost.json") << FirstLevelWithFallen(false, true).dump();
        std::ofstream(dir / "plain.json") << FirstLevelWithFallen(false, false).dump();
        std::ofstream(dir / "build.json") << json::array({(FindAssetsDir() / "scenes" / "loader.json").string(),
                                                          "won.json", "lost.json", "plain.json"})
                                                 .dump();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays build index `scene` in a window for `seconds` of game time and reads back the game's
    // screenshot of its last frame; false (with the game's log) when the game did not end well.
    ::testing::AssertionResult Play(int scene, float seconds, const std::string& name) {
        return Run("--scene " + std::to_string(scene) + " --seconds " + std::to_string(seconds), name);
    }
    // Runs the game in a window with the run's limits (`--frames 2`, `--scene 1 --seconds 3`).
    ::testing::AssertionResult Run(const std::string& limits, const std::string& name) {
        const fs::path data = dir / (name + "_data"), shot = dir / (name + ".png"), log = dir / (name + ".log");
        fs::create_directories(data);
        const std::string command = std::string(test::kXvfbRun) + " -s '-screen 0 " + std::to_string(kWidth + 64) +
                                    "x" + std::to_string(kHeight + 64) + "x24' env SDL_AUDIODRIVER=dummy " +
                                    LASHFALL_BINARY + " --build " + (dir / "build.json").string() + " " + limits +
                                    " --seed 3 --width " + std::to_string(kWidth) + " --height " +
                                    std::to_string(kHeight) + " --data-dir " + data.string() + " --screenshot " +
                                    shot.string() + " >" + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        lastLog = WholeFile(log);
        if (status != 0) return ::testing::AssertionFailure() << name << " ended with status " << status << ":\n" << lastLog;
        const Result<> read = ReadPngBottomUp(shot, w, h, pixels);
        if (!read) return ::testing::AssertionFailure() << read.Message();
        if (w != kWidth || h != kHeight) return ::testing::AssertionFailure() << "a " << w << "x" << h << " picture";
        if (const char* keep = std::getenv("LASHFALL_UI_SNAPSHOTS"))
            fs::copy_file(shot, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess();
    }
    // Where the layout puts an element once the same level has run `seconds` headless.
    std::array<float, 4> LaidOut(int scene, float seconds, const char* path) {
        Screen::SetSize(kWidth, kHeight);
        testing::FlowWorld flow{dir / "build.json"};
        InstallModules(flow.world);
        EXPECT_TRUE(Succeeded(flow.world.LoadSceneNow(scene)));
        flow.Seconds(seconds);
        std::array<float, 4> rect{0, 0, 0, 0};
        const GameObject* o = flow.world.Find(path);
        EXPECT_TRUE(o && o->ActiveInHierarchy()) << path << " is shown";
        if (!o) return rect;
        Vec3 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    // Mean colour of the last screenshot over the middle half of a screen rectangle.
    std::array<float, 3> MeanColour(const std::array<float, 4>& r) const {
        std::array<float, 3> mean{0, 0, 0};
        const int x0 = int(r[0]), y0 = int(r[1]), x1 = int(r[2]), y1 = int(r[3]);
        int n = 0;
        for (int y = y0 + (y1 - y0) / 4; y < y1 - (y1 - y0) / 4; ++y)
            for (int x = x0 + (x1 - x0) / 4; x < x1 - (x1 - x0) / 4; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                for (int k = 0; k < 3; ++k) mean[k] += p[k] / 255.0f;
                ++n;
            }
        for (float& m : mean) m /= static_cast<float>(std::max(n, 1));
        return mean;
    }

    fs::path dir;
    std::string lastLog;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(WindowedPanelsTest, AWonLevelDrawsTheRewardPanel) {
    const std::array<float, 4> claimButton = LaidOut(kWonLevel, kLate + 5, "Canvas/EndLevelPanel/ClaimButton");
    // 1.6 s after the last fall the panel comes (a little over a second of game time, as the fall
    // plays in slow motion); before it, the level shows where it will be.
    ASSERT_TRUE(Play(kWonLevel, 0.8f, "windowed_level"));
    const auto before = MeanColour(claimButton);
    EXPECT_EQ(lastLog.find("playing without sound"), std::string::npos) << "a window plays sound:\n" << lastLog;
    ASSERT_TRUE(Play(kWonLevel, kLate + 5, "windowed_reward_panel"));  // the panel, then its buttons
    const auto claim = MeanColour(claimButton);
    EXPECT_GT(claim[1], claim[0] + 0.2f) << "the green claim button is drawn";
    // Whatever lay there before (the void or the arena's floor), the button now covers it.
    const float change = std::abs(claim[0] - before[0]) + std::abs(claim[1] - before[1]) + std::abs(claim[2] - before[2]);
    EXPECT_GT(change, 0.3f) << before[0] << " " << before[1] << " " << before[2] << " -> " << claim[0] << " " << claim[1] << " " << claim[2];
}

TEST_F(WindowedPanelsTest, ALostLevelDrawsTheFailPanel) {
    const std::array<float, 4> replayButton = LaidOut(kLostLevel, kLate + 2.2f, "Canvas/FailedPanel/ReplayButton");
    ASSERT_TRUE(Play(kLostLevel, kLate + 2.2f, "windowed_fail_panel"));
    const auto replay = MeanColour(replayButton);
    EXPECT_GT(replay[0], replay[2] + 0.3f) << "the orange replay button is drawn";
}

// The loader opens the level at the end of the first frame: that frame's picture is the loader's
// empty sky, as the player saw it, and not the level before it has started; the next frame
// shows the level with its joystick.
TEST_F(WindowedPanelsTest, TheFrameThatLoadsASceneShowsTheSceneItEnded) {
    const std::array<float, 4> knob = LaidOut(kPlainLevel, 0.05f, "Canvas/Joystick/Background/Handle");
    const std::string level = " --level " + std::to_string(kPlainLevel);
    ASSERT_TRUE(Run("--frames 1" + level, "windowed_load_frame"));
    const auto loading = MeanColour(knob);
    ASSERT_TRUE(Run("--frames 2" + level, "windowed_first_level_frame"));
    const auto started = MeanColour(knob);
    EXPECT_LT(loading[0] + loading[1] + loading[2], 1.2f) << "no joystick before the level started";
    EXPECT_GT(started[0] + started[1] + started[2], 2.0f) << "the level's light joystick knob";
}

}  // namespace
}  // namespace lf
