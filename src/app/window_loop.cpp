#include "app/window_loop.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_log.h"
#include "app/frame_rate_meter.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/sdl_input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png_file.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

namespace lf {
namespace {

// Without a cap from the game and without vsync, frames are paced at this rate rather than
// spinning a core.
constexpr int kDefaultFrameRate = 60;
// While the window is in the background, look for events this often.
constexpr double kPausedPoll = 1.0 / 20;

bool LimitReached(const World& world, const Options& options) {
    const Clock& clock = world.clock();
    if (options.frames && clock.frameCount >= *options.frames) return true;
    return options.seconds && clock.time + 1e-9 >= *options.seconds;
}

}  // namespace

// The --fps readout for the next frame: the rate and the slowest frame of the last second.
void ShowFrameRate(const FrameRateMeter& meter, GlRenderer& renderer) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f fps\nslowest %.1f ms", meter.FramesPerSecond(), meter.SlowestMs());
    renderer.SetOverlayText(text);
}

int RunInWindow(GameRunner& game, const Options& options, FrameLog& frameLog) {
    std::string error;
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    std::unique_ptr<Window> window = Window::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "lashfall: %s (use --headless to play without a window)\n", error.c_str());
        return 1;
    }
    GlRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "lashfall: %s\n", error.c_str());
        return 1;
    }
    World& world = game.world();
    SdlInput input(world);
    if (!options.recordFile.empty()) {
        const RecordingStart start{game.Seed(), window->DrawableWidth(), window->DrawableHeight(), game.SceneIndex()};
        if (!input.Record(options.recordFile, start, error)) {
            std::fprintf(stderr, "lashfall: --record: %s\n", error.c_str());
            return 2;
        }
    }
    const auto handleInput = [&input](const SDL_Event& e) { return input.Handle(e); };
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());

    FrameClock clock(WallSeconds());
    FrameRateMeter meter;
    if (options.fps) ShowFrameRate(meter, renderer);
    int status = 0;
    for (bool done = false; !done;) {
        const double frameStart = WallSeconds();
        const WindowEvents events = window->PumpEvents(handleInput);
        if (events.resized) Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
        if (events.focusLost) clock.FocusLost();
        if (events.focusGained) clock.FocusGained(WallSeconds());
        const std::int64_t frame = world.clock().frameCount;
        if (const std::optional<float> dt = clock.Tick(WallSeconds())) {
            input.BeginFrame();
            game.StepFrame(*dt);
            if (!world.FatalError().empty()) {
                std::fprintf(stderr, "lashfall: %s\n", world.FatalError().c_str());
                status = 2;
                done = true;
            }
        }
        done = done || events.quit || LimitReached(world, options);
        renderer.Render(world, Screen::Width(), Screen::Height());
        if (done && !options.screenshotFile.empty()) {
            // The back buffer still holds this frame until it is swapped.
            int w = 0, h = 0;
            std::vector<std::uint8_t> pixels;
            const Result<> written = renderer.ReadPixels(w, h, pixels)
                                         ? WritePngBottomUp(options.screenshotFile, w, h, pixels)
                                         : Result<>(Failure("cannot read the frame"));
            if (!written) {
                std::fprintf(stderr, "lashfall: --screenshot: %s\n", written.Message().c_str());
                if (status == 0) status = 1;
            }
        }
        window->Swap();
        if (clock.Paused()) {
            SleepSeconds(kPausedPoll);
            continue;
        }
        const int cap = world.clock().targetFrameRate > 0 ? world.clock().targetFrameRate
                                                         : (window->SwapsWithVsync() ? 0 : kDefaultFrameRate);
        const double workEnd = WallSeconds();
        if (cap > 0) SleepSeconds(1.0 / cap - (workEnd - frameStart));
        if (world.clock().frameCount == frame) continue;  // the world did not step: not a frame of play
        const double frameEnd = WallSeconds();
        frameLog.Write(world.clock().frameCount, (frameEnd - frameStart) * 1000, (workEnd - frameStart) * 1000);
        if (options.fps) {
            meter.Add(frameEnd, frameEnd - frameStart);
            ShowFrameRate(meter, renderer);
        }
    }
    if (!frameLog.Close(error)) {
        std::fprintf(stderr, "lashfall: --frame-log: %s\n", error.c_str());
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace lf
