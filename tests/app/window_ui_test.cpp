// The interface in a real window, under Xvfb with Mesa's software OpenGL: the game's own
// screenshot shows the HUD's texts where the layout puts them and the knob following a drag of
// the joystick. Skipped where there is no xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "flow/flow_fixture.h"
#include "platform/core/world.h"
#include "platform/render/png_read.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/ui_raster.h"
#include "support/succeeded.h"
#include "support/xvfb.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

using Rect = std::array<float, 4>;

// Where the layout puts an element of the first level on a screen of this size.
Rect LaidOut(int w, int h, const char* path) {
    Screen::SetSize(w, h);
    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    std::string error;
    EXPECT_TRUE(Succeeded(flow.world.LoadSceneNow(1)));
    flow.Steps(1);
    Vec3 c[4];
    flow.world.Find(path)->GetComponent<RectTransform>()->GetWorldCorners(c);
    Screen::SetSize(540, 960);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

class WindowUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        dir = fs::temp_directory_path() / ("lashfall_window_ui_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the first level in a window for `seconds`, with an input script, and reads back
    // the screenshot of the last frame.
    test::UiRaster Play(int w, int h, const std::string& name, const std::string& script) {
        const fs::path data = dir / (name + "_data"), input = dir / (name + ".ndjson"), shot = dir / (name + ".png");
        fs::create_directories(data);
        std::ofstream(input) << script;
        const std::string command = std::string(test::kXvfbRun) + " -s '-screen 0 " + std::to_string(w + 64) + "x" + std::to_string(h + 64) +
                                    "x24' " + LASHFALL_BINARY + " --scene 1 --seconds 1.5 --seed 3 --width " +
                                    std::to_string(w) + " --height " + std::to_string(h) + " --data-dir " + data.string() +
                                    " --input " + input.string() + " --screenshot " + shot.string() + " >" +
                                    (dir / (name + ".log")).string() + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        int pw = 0, ph = 0;
        std::vector<uint8_t> rgba;
        const Result<> read = ReadPngBottomUp(shot, pw, ph, rgba);
        EXPECT_TRUE(read.Ok()) << read.Message();
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        if (pw != w || ph != h) return test::UiRaster(w, h);
        if (const char* keep = std::getenv("LASHFALL_UI_SNAPSHOTS")) fs::copy_file(shot, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
        return test::RasterFromRgba(w, h, rgba);
    }
    fs::path dir;
};

TEST_F(WindowUiTest, HudTextsAreDrawnWhereTheLayoutPutsThem) {
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const float scale = w / 1080.0f;
        const test::UiRaster shot = Play(w, h, "hud_" + std::to_string(w), "");
        const Rect level = LaidOut(w, h, "Canvas/HUD/LevelText");
        const test::Ink label = test::BrightIn(shot, level);
        EXPECT_GT(label.count, 800 * scale * scale) << "\"Lv. 1\" is drawn";
        EXPECT_NEAR(label.MidX(), (level[0] + level[2]) / 2, 2 + 3 * scale) << "centred in its box";
        EXPECT_NEAR(label.maxY - label.minY, 52 * scale, 3 + 4 * scale) << "at its size";
        EXPECT_EQ(test::BrightIn(shot, {level[0], level[1] - 120 * scale, level[2], level[1] - 10 * scale}).count, 0)
            << "and nowhere below its box";
        const Rect gems = LaidOut(w, h, "Canvas/HUD/TotalGemBox/TotalGemText");
        const test::Ink total = test::BrightIn(shot, gems);
        EXPECT_GT(total.count, 300 * scale * scale) << "the gem total";
        EXPECT_NEAR(total.minX, gems[0] + 4 * scale, 2 + 2 * scale) << "left-aligned after the gem";
    }
}

TEST_F(WindowUiTest, KnobFollowsADragOfTheJoystick) {
    const Rect base = LaidOut(540, 960, "Canvas/Joystick/Background");
    const float cx = (base[0] + base[2]) / 2, cy = (base[1] + base[3]) / 2, r = (base[2] - base[0]) / 2;
    const test::UiRaster still = Play(540, 960, "knob_still", "");
    EXPECT_GT(still.Luma(int(cx), int(cy)), 0.8f) << "the knob rests in the middle";
    EXPECT_LT(still.Luma(int(cx + r), int(cy)), 0.8f);
    // Pressed twice the radius to the right and held: the knob sits on the rim.
    const test::UiRaster dragged = Play(540, 960, "knob_dragged",
                                        R"({"t":0.5,"type":"down","target":"Canvas/Joystick/Background","dx":)" +
                                            std::to_string(2 * r) + "}\n");
    EXPECT_GT(dragged.Luma(int(cx + r * 0.9f), int(cy)), 0.8f) << "the knob on the right";
    EXPECT_LT(dragged.Luma(int(cx), int(cy)), 0.6f) << "the middle shows the base";
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A session played in a window with real X pointer and key events (xdotool), recorded with
// --record, replays headless to the same scene dump. The script never guesses how fast the game
// runs on a loaded machine: it waits for the window as long as the game lives, acts once the
// game is stepping, waits for the recording (written a frame at a time) to show each input
// stepped before the next, holds for counts of frames, and ends the session with SIGTERM (the
// window's quit) once the last input is in; 60 s of game time bound a session that hangs.
TEST_F(WindowUiTest, RecordedWindowSessionReplaysHeadlessToTheSameScene) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    for (const char* d : {"live", "replay"}) fs::create_directories(dir / d);
    const fs::path script = dir / "play.sh", rec = dir / "rec.ndjson";
    std::ofstream(script) << "#!/bin/sh\n"
        << "rec=" << rec.string() << "\n"
        << LASHFALL_BINARY << " --scene 1 --seconds 60 --seed 7 --data-dir " << (dir / "live").string() << " --record \"$rec\""
        << " --dump-scene " << (dir / "live.json").string() << " >" << (dir / "live.log").string() << " 2>&1 &\n"
        << "pid=$!\n"
        // count PATTERN: the recorded lines matching it; await PATTERN N: until there are N.
        << "count() { n=$(grep -c -e \"$1\" \"$rec\" 2>/dev/null); echo \"${n:-0}\"; }\n"
        << "await() { until [ \"$(count \"$1\")\" -ge \"$2\" ]; do"
           " kill -0 $pid 2>/dev/null || { echo \"the game ended before recording $2 of $1\" >&2; exit 4; }; sleep 0.02; done; }\n"
        << "frame='\"type\":\"frame\"'; move='\"type\":\"move\"'\n"
        << "hold() { await \"$frame\" $(($(count \"$frame\") + $1)); }\n"
        << "until win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1); [ -n \"$win\" ]; do"
           " kill -0 $pid 2>/dev/null || exit 3; sleep 0.05; done\n"
        << "xdotool windowmove \"$win\" 0 0\n"
        << "await \"$frame\" 10\n"
        // Drag the joystick up and right, let go (a lash), then walk left on the keys.
        << "xdotool mousemove --window \"$win\" 270 750 mousedown 1; await '\"type\":\"down\"' 1; hold 10\n"
        << "m=$(count \"$move\"); xdotool mousemove --window \"$win\" 300 720; await \"$move\" $((m + 1)); hold 10\n"
        << "m=$(count \"$move\"); xdotool mousemove --window \"$win\" 330 690; await \"$move\" $((m + 1)); hold 10\n"
        << "xdotool mouseup 1; await '\"type\":\"up\"' 1\n"
        << "xdotool keydown a; await '\"key\":\"A\",\"down\":true' 1; hold 20\n"
        << "xdotool keyup a; await '\"key\":\"A\",\"down\":false' 1; hold 30\n"
        << "kill -TERM $pid\n"
        << "wait $pid\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string play = std::string(test::kXvfbRun) + " -s '-screen 0 700x1100x24' " + script.string();
    ASSERT_EQ(std::system(play.c_str()), 0) << ReadText(dir / "live.log");
    const std::string recorded = ReadText(rec);
    EXPECT_NE(recorded.find("\"type\":\"down\""), std::string::npos) << "the press was recorded";
    EXPECT_NE(recorded.find("\"key\":\"A\",\"down\":false"), std::string::npos) << "the key's release was recorded";
    const std::string replay = std::string(LASHFALL_BINARY) + " --headless --input " + rec.string() + " --data-dir " +
                               (dir / "replay").string() + " --dump-scene " + (dir / "replay.json").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(replay.c_str()), 0);
    const std::string live = ReadText(dir / "live.json");
    ASSERT_FALSE(live.empty());
    bool started = false;
    std::string why = "no GameManager";
    const nlohmann::json dump = nlohmann::json::parse(live);
    for (const auto& scene : dump["scenes"])
        for (const auto& o : scene["objects"])
            for (const auto& c : o["components"])
                if (c["type"] == "GameManager") started = c["fields"].value("gameStarted", false), why = c["fields"].dump();
    EXPECT_TRUE(started) << "the drag started play: " << why;
    EXPECT_TRUE(live == ReadText(dir / "replay.json")) << "the replay ends in another scene";
}

}  // namespace
}  // namespace lf
