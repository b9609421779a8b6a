// The renderer on the game's own levels. Figures: draw calls per frame on the busiest level,
// heap allocations per steady frame (gathering the frame and painting the UI; with a display,
// the whole GL frame too), and, when a display is there (scripts/bench starts Xvfb for it), on
// Mesa's software OpenGL (llvmpipe) at 540x960: the median frame of the busiest level, and the
// 99th-percentile and longest frame of a minute of level 10 played by the autoplayer at the
// wall clock's pace, as a player sees it (hitches).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_clock.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/ui_batch.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace lf {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmup = 90, kMeasured = 240;
constexpr int kBotLevel = 10;
constexpr double kBotSeconds = 60;

Options LevelOptions(int scene) {
    Options o;
    o.headless = true;
    o.scene = scene;
    o.seed = 1;
    o.dataDir = (std::filesystem::temp_directory_path() / "lashfall_bench_render").string();
    return o;
}

struct LevelFigures {
    int scene = 0;
    std::string name;
    int drawCalls = 0;
    int instances = 0;  // mesh instances, the most of any frame
    double allocsPerFrame = 0;
    double cpuMs = 0;  // gathering the frame and painting the UI
};

// The frame gathered and the UI painted for every steady frame of a level, headless.
LevelFigures MeasureHeadless(int scene) {
    GameRunner game(LevelOptions(scene));
    LevelFigures f;
    f.scene = scene;
    if (game.Start() != 0) return f;
    f.name = game.world().ActiveScene()->name;
    Screen::SetSize(kWidth, kHeight);
    MeshCache meshes;
    DrawList list;
    UiPainter painter;
    UiBatch ui;
    for (int i = 0; i < kWarmup; ++i) {
        game.StepFrame();
        list.Collect(game.world(), meshes, kWidth, kHeight);
        painter.Paint(game.world(), kWidth, kHeight, ui);
    }
    std::uint64_t allocs = 0;
    int most = 0;
    double cpu = 0;
    for (int i = 0; i < kMeasured; ++i) {
        game.StepFrame();
        const std::uint64_t before = bench::AllocationCount();
        const double start = WallSeconds();
        list.Collect(game.world(), meshes, kWidth, kHeight);
        painter.Paint(game.world(), kWidth, kHeight, ui);
        cpu += WallSeconds() - start;
        allocs += bench::AllocationCount() - before;
        most = std::max(most, list.DrawCalls() + (ui.indices.empty() ? 0 : 1));
        f.instances = std::max(f.instances, list.InstanceCount());
    }
    f.drawCalls = most;
    f.cpuMs = cpu * 1000 / kMeasured;
    f.allocsPerFrame = static_cast<double>(allocs) / kMeasured;
    return f;
}

// A 540x960 window without vsync, so frames take as long as they take.
std::unique_ptr<Window> OpenBenchWindow(std::string& error) {
    WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.vsync = false;
    return Window::Open(wo, error);
}

// The whole windowed frame (world step, drawing, swap) on the level, vsync off.
bool MeasureWindowed(int scene, double& frameMs, double& renderMs, double& glAllocs) {
    std::string error;
    auto window = OpenBenchWindow(error);
    if (!window) {
        std::fprintf(stderr, "bench_render: no window (%s): frame_ms_llvmpipe not measured\n", error.c_str());
        return false;
    }
    GlRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    GameRunner game(LevelOptions(scene));
    if (game.Start() != 0) return false;
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    for (int i = 0; i < kWarmup; ++i) {
        game.StepFrame();
        renderer.Render(game.world(), Screen::Width(), Screen::Height());
        window->Swap();
    }
    renderer.WaitForGpu();
    std::vector<double> frames, renders;
    std::uint64_t allocs = 0;
    for (int i = 0; i < kMeasured; ++i) {
        const double start = WallSeconds();
        game.StepFrame();
        const double drawStart = WallSeconds();
        const std::uint64_t before = bench::AllocationCount();
        renderer.Render(game.world(), Screen::Width(), Screen::Height());
        renderer.WaitForGpu();
        allocs += bench::AllocationCount() - before;
        renders.push_back((WallSeconds() - drawStart) * 1000);
        window->Swap();
        frames.push_back((WallSeconds() - start) * 1000);
    }
    std::sort(frames.begin(), frames.end());
    std::sort(renders.begin(), renders.end());
    frameMs = frames[frames.size() / 2];
    renderMs = renders[renders.size() / 2];
    glAllocs = static_cast<double>(allocs) / kMeasured;
    return true;
}

// A minute of the autoplayer on one level in a window, frames as long as they take (vsync off,
// no cap), the level started again whenever it ends. `frames` gets every frame's wall time in
// milliseconds, start to start, the first frame and the restarts included.
bool MeasureBotInWindow(int scene, std::vector<double>& frames) {
    std::string error;
    auto window = OpenBenchWindow(error);
    GlRenderer renderer;
    if (!window || !renderer.Init(error)) return false;
    Options options = LevelOptions(scene);
    options.bot = true;
    GameRunner game(options);
    if (game.Start() != 0) return false;
    World& world = game.world();
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    frames.reserve(static_cast<size_t>(kBotSeconds * 400));
    const double begin = WallSeconds();
    FrameClock clock(begin);
    for (double start = begin; start - begin < kBotSeconds;) {
        if (const std::optional<float> dt = clock.Tick(WallSeconds())) game.StepFrame(*dt);
        if (world.ActiveScene() && world.ActiveScene()->buildIndex != scene) world.LoadScene(scene);
        renderer.Render(world, Screen::Width(), Screen::Height());
        window->Swap();
        const double end = WallSeconds();
        frames.push_back((end - start) * 1000);
        start = end;
    }
    return true;
}

}  // namespace
}  // namespace lf

int main() {
    using namespace lf;
    // Every level of the build list (index 0 is the loader); the busiest one is the one reported.
    LevelFigures busiest;
    double worstAllocs = 0;
    for (int scene = 1;; ++scene) {
        World probe;
        if (scene >= probe.Build().Count()) break;
        const LevelFigures f = MeasureHeadless(scene);
        if (f.name.empty()) continue;
        std::fprintf(
            stderr,
            "bench_render: %s: %d draw calls, %d mesh instances, %.2f allocations and %.2f ms of CPU per frame\n",
            f.name.c_str(), f.drawCalls, f.instances, f.allocsPerFrame, f.cpuMs);
        // The busiest level draws the most; the draw calls no longer tell levels apart.
        if (std::pair(f.drawCalls, f.instances) > std::pair(busiest.drawCalls, busiest.instances)) busiest = f;
        worstAllocs = std::max(worstAllocs, f.allocsPerFrame);
    }
    bench::Report("draw_calls_per_frame", busiest.drawCalls, "calls",
                  "<= 25, goal <= 15 on the busiest level (the UI included)");
    bench::Report("render_allocs_per_frame", worstAllocs, "allocations", "0 in steady frames");
    double frameMs = 0, renderMs = 0, glAllocs = 0;
    if (busiest.scene && MeasureWindowed(busiest.scene, frameMs, renderMs, glAllocs)) {
        bench::Report("frame_ms_llvmpipe", frameMs, "ms",
                      "<= 6, goal <= 4 at 540x960 on the busiest level (median frame: step, draw, swap)");
        bench::Report("render_ms_llvmpipe", renderMs, "ms", "the drawing's share of the frame");
        bench::Report("render_allocs_per_frame_with_gl", glAllocs, "allocations", "0 (ours and the GL driver's)");
    }
    if (std::vector<double> frames; MeasureBotInWindow(kBotLevel, frames) && !frames.empty()) {
        std::sort(frames.begin(), frames.end());
        bench::Report("frame_p99_ms_llvmpipe", frames[frames.size() * 99 / 100], "ms",
                      "<= 16.7, goal <= 10 (60 s of level 10 with the bot in a window, 540x960)");
        bench::Report("frame_max_ms_llvmpipe", frames.back(), "ms",
                      "the longest frame of that minute (the worst hitch)");
    }
    return 0;
}
