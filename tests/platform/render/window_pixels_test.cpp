// The game in a real window under Xvfb (Mesa's software OpenGL): what --screenshot writes is the
// frame a player sees, with things where the camera's own conversions put them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/png_file.h"
#include "platform/ui/screen.h"
#include "support/xvfb.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;

struct Shot {
    int status = -1;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
    std::string log;

    // The pixel at screen (x, y), origin bottom left as the game counts.
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

class WindowPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
        dir = fs::temp_directory_path() / ("lashfall_window_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    Shot Run(const std::string& args, const std::string& screenshot) {
        Shot shot;
        const std::string cmd = std::string(test::kXvfbRun) + " -s '-screen 0 1200x1200x24' " + std::string(LASHFALL_BINARY) + " --build " +
                                LASHFALL_TEST_DATA "/render/build.json --scene 1 --data-dir " + (dir / "data").string() + " " +
                                args + " --screenshot " + screenshot + " >" + (dir / "log").string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        shot.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // A missing picture shows as a shot of no pixels, with the game's log beside it.
        if (const Result<> read = ReadPng(screenshot, shot.width, shot.height, shot.rgba); !read)
            shot.log = read.Message() + "\n";
        if (FILE* f = std::fopen((dir / "log").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) shot.log.append(buf, n);
            std::fclose(f);
        }
        return shot;
    }
    // Where the test scene's camera puts a world point on a screen of the given size.
    static Vec2 Project(const Vec3& world, int width, int height) {
        World w;
        std::string error;
        Screen::SetSize(width, height);
        const Result<> loaded = w.LoadSceneFile(LASHFALL_TEST_DATA "/render/pixels.json", 1);
        EXPECT_TRUE(loaded.Ok()) << loaded.Message();
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        Screen::SetSize(540, 960);
        return {s.x, s.y};
    }
    fs::path dir;
};

bool Dominant(const std::array<int, 3>& px, int channel) {
    for (int c = 0; c < 3; ++c)
        if (c != channel && px[static_cast<size_t>(c)] + 40 > px[static_cast<size_t>(channel)]) return false;
    return true;
}

TEST_F(WindowPixels, TheFrameShowsTheArenaAndItsBodiesWhereTheCameraPutsThem) {
    const Shot shot = Run("--frames 3", (dir / "shot.png").string());
    ASSERT_EQ(shot.status, 0) << shot.log;
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    struct Probe { const char* what; Vec3 world; int channel; };
    const Probe probes[] = {
        {"the blue box", {-2.5f, 0.6f, 0}, 2},
        {"the red body", {2.5f, 0.6f, 0}, 0},
        {"the arena's top", {0, 0, 3.5f}, 1},
    };
    for (const Probe& p : probes) {
        const Vec2 s = Project(p.world, 540, 960);
        const auto px = shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_TRUE(Dominant(px, p.channel)) << p.what << " at " << s.x << "," << s.y << ": " << px[0] << "," << px[1] << "," << px[2];
    }
    // The yellow whip: red and green high, blue low.
    const Vec2 w = Project({0, 0.2f, -3}, 540, 960);
    const auto whip = shot.At(static_cast<int>(w.x), static_cast<int>(w.y));
    EXPECT_GT(whip[0], 180);
    EXPECT_GT(whip[1], 180);
    EXPECT_LT(whip[2], 100);
    // The void above and below the floating arena is dark.
    for (int y : {955, 5}) {
        const auto px = shot.At(270, y);
        EXPECT_LT(px[0] + px[1] + px[2], 150) << "y " << y;
    }
}

// The void under the arena is a cloudy sky whose banks drift: the same view a few seconds
// later shows them moved, while staying dark behind the arena and the HUD.
TEST_F(WindowPixels, TheVoidsCloudsDriftWhileTheArenaStaysPut) {
    const Shot early = Run("--frames 2", (dir / "early.png").string());
    const Shot later = Run("--seconds 4", (dir / "later.png").string());
    ASSERT_EQ(early.status, 0) << early.log;
    ASSERT_EQ(later.status, 0) << later.log;
    ASSERT_EQ(early.rgba.size(), later.rgba.size());
    // Mean change per pixel and channel over [x0, x1) x [y0, y1).
    auto change = [&](int x0, int x1, int y0, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const auto a = early.At(x, y), b = later.At(x, y);
                sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            }
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    EXPECT_GT(change(0, early.width, 0, 80), 1.0) << "the void below the arena";
    const Vec2 top = Project({0, 0, 3.5f}, 540, 960);
    const int x = static_cast<int>(top.x), y = static_cast<int>(top.y);
    EXPECT_LT(change(x - 20, x + 20, y - 3, y + 3), 0.5) << "the arena's top";
}

TEST_F(WindowPixels, TheWindowTakesTheAskedSizeAndTheBodyStaysInFrame) {
    const Shot shot = Run("--frames 2 --width 400 --height 300", (dir / "wide.png").string());
    ASSERT_EQ(shot.status, 0) << shot.log;
    ASSERT_EQ(shot.width, 400);
    ASSERT_EQ(shot.height, 300);
    const Vec2 s = Project({2.5f, 0.6f, 0}, 400, 300);
    EXPECT_TRUE(Dominant(shot.At(static_cast<int>(s.x), static_cast<int>(s.y)), 0));
}

TEST_F(WindowPixels, AScreenshotThatCannotBeWrittenIsSaidAndFailsTheRun) {
    const std::string target = (dir / "no-such-folder" / "shot.png").string();
    const Shot shot = Run("--frames 1", target);
    EXPECT_EQ(shot.status, 1);
    EXPECT_NE(shot.log.find(target + ": cannot write the picture"), std::string::npos) << shot.log;
}

}  // namespace
}  // namespace lf::test
