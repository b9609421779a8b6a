#include "app/window_loop.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_log.h"
#include "app/frame_rate_meter.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/world_module.h"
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

// The --fps readout for the next frame: the rate and the slowest frame of the last second.
void ShowFrameRate(const FrameRateMeter& meter, GlRenderer& renderer) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f fps\nslowest %.1f ms", meter.FramesPerSecond(), meter.SlowestMs());
    renderer.SetOverlayText(text);
}

}  // namespace

// A scene loads at the end of the frame that asked for it, after the drawing's place in the
// frame: the frame shows the old scene as it ended, and the new one is first drawn once it has
// started. Drawn here, the frame's picture is the old scene's, not the new one's before Start.
class SceneEndDrawing final : public WorldModule {
public:
    SceneEndDrawing(World& world, GlRenderer& renderer) : world_(world), renderer_(&renderer) {}
    void Detach() { renderer_ = nullptr; }
    // Whether the picture of the last step is in the back buffer already; asked once a frame.
    bool TakeDrawn() { return std::exchange(drawn_, false); }

    void BeforeUpdate(float) override { drawn_ = false; }
    void OnSceneUnloading() override {
        if (!renderer_) return;
        renderer_->Render(world_, Screen::Width(), Screen::Height());
        drawn_ = true;
    }

private:
    World& world_;
    GlRenderer* renderer_;
    bool drawn_ = false;
};

struct WindowSession::Parts {
    std::unique_ptr<Window> window;
    GlRenderer renderer;
    std::unique_ptr<SdlInput> input;
    std::function<bool(const SDL_Event&)> handleInput;
    FrameClock clock{WallSeconds()};
    FrameRateMeter meter;
    SceneEndDrawing* sceneEnd = nullptr;  // the world's module, told when the renderer goes
};

WindowSession::WindowSession(GameRunner& game, const Options& options, FrameLog& frameLog, FramePacing pacing)
    : game_(game), options_(options), frameLog_(frameLog), pacing_(pacing) {}

WindowSession::~WindowSession() {
    if (parts_ && parts_->sceneEnd) parts_->sceneEnd->Detach();
}

int WindowSession::Open() {
    std::string error;
    WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    auto parts = std::make_unique<Parts>();
    parts->window = Window::Open(wo, error);
    if (!parts->window) {
        std::fprintf(stderr, "lashfall: %s (use --headless to play without a window)\n", error.c_str());
        return status_ = 1;
    }
    if (!parts->renderer.Init(error)) {
        std::fprintf(stderr, "lashfall: %s\n", error.c_str());
        return status_ = 1;
    }
    parts->input = std::make_unique<SdlInput>(game_.world());
    if (!options_.recordFile.empty()) {
        const RecordingStart start{game_.Seed(), parts->window->DrawableWidth(), parts->window->DrawableHeight(),
                                   game_.SceneIndex()};
        if (!parts->input->Record(options_.recordFile, start, error)) {
            std::fprintf(stderr, "lashfall: --record: %s\n", error.c_str());
            return status_ = 2;
        }
    }
    // A recording replays what was played: the pointer and keys of the one watching it are not
    // mixed in, or the game would part from the recorded one.
    if (!game_.ReplaysRecording())
        parts->handleInput = [input = parts->input.get()](const SDL_Event& e) { return input->Handle(e); };
    Screen::SetSize(parts->window->DrawableWidth(), parts->window->DrawableHeight());
    parts->clock = FrameClock(WallSeconds());
    if (options_.fps) ShowFrameRate(parts->meter, parts->renderer);
    parts->sceneEnd = &game_.world().AddModule<SceneEndDrawing>(game_.world(), parts->renderer);
    parts_ = std::move(parts);
    return 0;
}

bool WindowSession::Frame() {
    if (done_ || !parts_) return false;
    Parts& p = *parts_;
    World& world = game_.world();
    const double frameStart = WallSeconds();
    const WindowEvents events = p.window->PumpEvents(p.handleInput);
    if (events.resized) Screen::SetSize(p.window->DrawableWidth(), p.window->DrawableHeight());
    if (events.focusLost) p.clock.FocusLost();
    if (events.focusGained) p.clock.FocusGained(WallSeconds());
    const std::int64_t frame = world.clock().frameCount;
    if (const std::optional<float> dt = p.clock.Tick(WallSeconds())) {
        p.input->BeginFrame();
        game_.StepFrame(*dt);
        if (!world.FatalError().empty()) {
            std::fprintf(stderr, "lashfall: %s\n", world.FatalError().c_str());
            status_ = 2;
            done_ = true;
        }
    }
    done_ = done_ || events.quit || game_.Over() || game_.RecordingPlayed();
    if (!p.sceneEnd->TakeDrawn()) p.renderer.Render(world, Screen::Width(), Screen::Height());
    if (done_ && !options_.screenshotFile.empty()) {
        // The back buffer still holds this frame until it is swapped.
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        const Result<> written = p.renderer.ReadPixels(w, h, pixels)
                                     ? WritePngBottomUp(options_.screenshotFile, w, h, pixels)
                                     : Result<>(Failure("cannot read the frame"));
        if (!written) {
            std::fprintf(stderr, "lashfall: --screenshot: %s\n", written.Message().c_str());
            if (status_ == 0) status_ = 1;
        }
    }
    p.window->Swap();
    if (!done_ && p.clock.Paused()) {
        if (pacing_ == FramePacing::Sleep) SleepSeconds(kPausedPoll);
        return true;
    }
    const int cap = world.clock().targetFrameRate > 0 ? world.clock().targetFrameRate
                                                      : (p.window->SwapsWithVsync() ? 0 : kDefaultFrameRate);
    const double workEnd = WallSeconds();
    if (pacing_ == FramePacing::Sleep && cap > 0) SleepSeconds(1.0 / cap - (workEnd - frameStart));
    // A frame of play is one in which the world stepped. In a page the wait for the next
    // animation frame is the browser's: its `ms` is the work alone.
    if (world.clock().frameCount != frame) {
        const double frameEnd = WallSeconds();
        frameLog_.Write(world.clock().frameCount, (frameEnd - frameStart) * 1000, (workEnd - frameStart) * 1000);
        if (options_.fps) {
            p.meter.Add(frameEnd, frameEnd - frameStart);
            ShowFrameRate(p.meter, p.renderer);
        }
    }
    if (!done_) return true;
    Close();
    return false;
}

void WindowSession::Close() {
    std::string error;
    if (!frameLog_.Close(error)) {
        std::fprintf(stderr, "lashfall: --frame-log: %s\n", error.c_str());
        if (status_ == 0) status_ = 1;
    }
}

int RunInWindow(GameRunner& game, const Options& options, FrameLog& frameLog) {
    WindowSession session(game, options, frameLog, FramePacing::Sleep);
    if (const int status = session.Open(); status != 0) return status;
    while (session.Frame()) {}
    return session.Status();
}

}  // namespace lf
