// The game in a real window (under Xvfb, with Mesa's software OpenGL): a level won through the
// death zone's win sequence shows the reward panel, a lost one the fail panel, as the GL
// renderer draws them. Without a display these tests skip; ctest runs them under xvfb-run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_runner.h"
#include "app/options.h"
#include "flow/death_zone.h"
#include "platform/audio/audio_module.h"
#include "platform/core/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_file.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace lf {
namespace {

class WindowedPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display: ctest runs this under xvfb-run";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dataDir = std::filesystem::temp_directory_path() / ("lashfall_windowed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        Options o;
        o.dataDir = dataDir.string();
        o.seed = 3;
        game = std::make_unique<GameRunner>(o);
        ASSERT_EQ(game->Start(), 0) << game->Error();
        std::string error;
        window = Window::Open(WindowOptions{}, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(renderer->Init(error)) << error;
        Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
        Frames(3);  // the loader opens level 1
        ASSERT_EQ(game->world().ActiveScene()->buildIndex, 1);
    }
    void TearDown() override {
        renderer.reset();  // while its context is alive
        window.reset();
        game.reset();
        unsetenv("SDL_AUDIODRIVER");
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Screen::SetSize(540, 960);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->PumpEvents(nullptr);
            game->StepFrame(1.0f / 60);  // drawn only when a test looks (software GL is slow)
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // The last frame drawn, read back before the swap.
    void Draw(const char* name) {
        renderer->Render(game->world(), Screen::Width(), Screen::Height());
        ASSERT_TRUE(renderer->ReadPixels(w, h, pixels));
        if (const char* dir = std::getenv("LASHFALL_UI_SNAPSHOTS")) {
            const Result<> written = WritePngBottomUp(std::string(dir) + "/" + name + ".png", w, h, pixels);
            EXPECT_TRUE(written.Ok()) << written.Message();
        }
        window->Swap();
    }
    // Mean colour over the middle half of an element's screen rectangle.
    std::array<float, 3> MeanColour(const char* path) {
        GameObject* o = game->world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        std::array<float, 3> mean{0, 0, 0};
        if (!o) return mean;
        Vec3 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        const int x0 = int(c[0].x), y0 = int(c[0].y), x1 = int(c[2].x), y1 = int(c[2].y);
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
    DeathZone& Zone() { return *game->world().Find("DeathZone")->GetComponent<DeathZone>(); }

    std::filesystem::path dataDir;
    std::unique_ptr<GameRunner> game;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer = std::make_unique<GlRenderer>();
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(WindowedPanelsTest, AWonLevelDrawsTheRewardPanel) {
    Draw("windowed_level");
    const auto before = MeanColour("Canvas/EndLevelPanel/ClaimButton");
    DeathZone& zone = Zone();
    zone.StartCoroutine(zone._WinGame());
    Seconds(2.9f);
    EXPECT_FALSE(game->world().Find("Canvas/EndLevelPanel")->ActiveSelf()) << "3 s after the last fall";
    Seconds(2.0f);  // the panel, then its buttons
    Draw("windowed_reward_panel");
    const auto claim = MeanColour("Canvas/EndLevelPanel/ClaimButton");
    EXPECT_GT(claim[1], claim[0] + 0.2f) << "the green claim button is drawn";
    // Whatever lay there before (the void or the arena's floor), the button now covers it.
    const float change = std::abs(claim[0] - before[0]) + std::abs(claim[1] - before[1]) + std::abs(claim[2] - before[2]);
    EXPECT_GT(change, 0.3f) << before[0] << " " << before[1] << " " << before[2] << " -> " << claim[0] << " " << claim[1] << " " << claim[2];
    EXPECT_NE(game->world().GetModule<AudioModule>()->Device().Name(), std::string("silent")) << "a window plays sound";
}

TEST_F(WindowedPanelsTest, ALostLevelDrawsTheFailPanel) {
    DeathZone& zone = Zone();
    zone.StartCoroutine(zone._FailGame());
    Seconds(2.2f);
    Draw("windowed_fail_panel");
    const auto replay = MeanColour("Canvas/FailedPanel/ReplayButton");
    EXPECT_GT(replay[0], replay[2] + 0.3f) << "the orange replay button is drawn";
    EXPECT_FALSE(game->world().Find("Canvas/EndLevelPanel")->ActiveSelf());
}

}  // namespace
}  // namespace lf
