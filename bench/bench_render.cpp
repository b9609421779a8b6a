// The renderer on the game's own levels. Figures: draw calls per frame on the busiest level,
// heap allocations per steady frame (gathering the frame and painting the UI; with a display,
// the whole GL frame too), and, when a display is there (scripts/bench starts Xvfb for it), on
// Mesa's software OpenGL (llvmpipe) at 540x960: the median frame of the busiest level, and the
// 99th-percentile and longest frame of a minute of level 10 played by the autoplayer at the
// wall clock's pace, as a player sees it (hitches).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "platform/render/png_file.h"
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

// The process's threads' time on a core and time ready to run but waiting for one, summed
// (Linux's schedstat, nanoseconds); zero where it cannot be read.
struct CoreTime {
    double runMs = 0, waitMs = 0;
    int threads = 0;
};

CoreTime ReadCoreTime() {
    CoreTime t;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r");
        if (!f) continue;
        unsigned long long run = 0, wait = 0;
        if (std::fscanf(f, "%llu %llu", &run, &wait) == 2) {
            t.runMs += static_cast<double>(run) / 1e6;
            t.waitMs += static_cast<double>(wait) / 1e6;
            ++t.threads;
        }
        std::fclose(f);
    }
    return t;
}

// Where a frame's wall time goes, per measured frame, in milliseconds.
struct FramePhases {
    std::vector<double> frame, step, render, swap;
    CoreTime cores;  // over all measured frames: per frame, once divided by their count
    RenderStats last;  // what the last measured frame drew
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The whole windowed frame (world step, drawing, swap) on the level, vsync off.
bool MeasureWindowed(int scene, int warmup, int measured, const std::string& screenshot, FramePhases& phases,
                     double& glAllocs) {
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
    for (int i = 0; i < warmup; ++i) {
        game.StepFrame();
        renderer.Render(game.world(), Screen::Width(), Screen::Height());
        window->Swap();
    }
    renderer.WaitForGpu();
    std::uint64_t allocs = 0;
    const CoreTime coresBefore = ReadCoreTime();
    for (int i = 0; i < measured; ++i) {
        const double start = WallSeconds();
        game.StepFrame();
        const double drawStart = WallSeconds();
        const std::uint64_t before = bench::AllocationCount();
        renderer.Render(game.world(), Screen::Width(), Screen::Height());
        renderer.WaitForGpu();
        allocs += bench::AllocationCount() - before;
        const double swapStart = WallSeconds();
        window->Swap();
        const double end = WallSeconds();
        phases.frame.push_back((end - start) * 1000);
        phases.step.push_back((drawStart - start) * 1000);
        phases.render.push_back((swapStart - drawStart) * 1000);
        phases.swap.push_back((end - swapStart) * 1000);
    }
    const CoreTime coresAfter = ReadCoreTime();
    phases.last = renderer.Stats();
    phases.cores = {(coresAfter.runMs - coresBefore.runMs) / measured,
                    (coresAfter.waitMs - coresBefore.waitMs) / measured, coresAfter.threads};
    glAllocs = static_cast<double>(allocs) / measured;
    if (!screenshot.empty()) {
        // The last measured frame drawn again (the same frame of the same game in every run),
        // read before the swap leaves the back buffer undefined.
        renderer.Render(game.world(), Screen::Width(), Screen::Height());
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        const Result<> written = renderer.ReadPixels(w, h, pixels) ? WritePngBottomUp(screenshot, w, h, pixels)
                                                                   : Result<>(Failure("cannot read the frame"));
        if (!written.Ok()) std::fprintf(stderr, "bench_render: %s\n", written.Message().c_str());
    }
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

// Options for looking into the figures by hand: `--scene N` measures that level's windowed frame
// alone (no sweep, no minute of play), `--warmup N` sets the frames before it is measured,
// `--frames N` how many are measured, `--trace FILE` writes every measured frame's phases and
// `--screenshot FILE` the last one as PNG (a headless game's frames: the same in every run).
struct BenchArgs {
    int scene = 0;
    int warmup = kWarmup;
    int measured = kMeasured;
    std::string trace, screenshot;
};

bool ParseArgs(int argc, char** argv, BenchArgs& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_render: %s needs a value\n", a.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (a == "--scene") {
            args.scene = std::atoi(value.c_str());
        } else if (a == "--warmup") {
            args.warmup = std::atoi(value.c_str());
        } else if (a == "--frames") {
            args.measured = std::max(1, std::atoi(value.c_str()));
        } else if (a == "--screenshot") {
            args.screenshot = value;
        } else if (a == "--trace") {
            args.trace = value;
        } else {
            std::fprintf(stderr,
                         "bench_render: unknown option %s (--scene N, --warmup N, --frames N, --trace FILE, "
                         "--screenshot FILE)\n",
                         a.c_str());
            return false;
        }
    }
    return true;
}

void WriteTrace(const std::string& path, const FramePhases& p) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "frame step render swap\n");
    for (size_t i = 0; i < p.frame.size(); ++i)
        std::fprintf(f, "%.3f %.3f %.3f %.3f\n", p.frame[i], p.step[i], p.render[i], p.swap[i]);
    std::fclose(f);
}

void ReportWindowed(const BenchArgs& args, int scene) {
    FramePhases phases;
    double glAllocs = 0;
    if (!MeasureWindowed(scene, args.warmup, args.measured, args.screenshot, phases, glAllocs)) return;
    bench::Report("frame_ms_llvmpipe", Median(phases.frame), "ms",
                  "<= 6, goal <= 4 at 540x960 on the busiest level (median frame: step, draw, swap)");
    bench::Report("render_ms_llvmpipe", Median(phases.render), "ms", "the drawing's share of the frame");
    bench::Report("render_allocs_per_frame_with_gl", glAllocs, "allocations", "0 (ours and the GL driver's)");
    std::fprintf(stderr,
                 "bench_render: level %d median step %.2f ms, draw %.2f ms, swap %.2f ms; per frame %d threads ran "
                 "%.2f ms and waited %.2f ms for a core; the last frame drew %d triangles on screen and %d in "
                 "the sun's map\n",
                 scene, Median(phases.step), Median(phases.render), Median(phases.swap), phases.cores.threads,
                 phases.cores.runMs, phases.cores.waitMs, phases.last.screenTriangles, phases.last.shadowTriangles);
    if (!args.trace.empty()) WriteTrace(args.trace, phases);
}

}  // namespace
}  // namespace lf

int main(int argc, char** argv) {
    using namespace lf;
    BenchArgs args;
    if (!ParseArgs(argc, argv, args)) return 2;
    if (args.scene) {
        ReportWindowed(args, args.scene);
        return 0;
    }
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
    if (busiest.scene) ReportWindowed(args, busiest.scene);
    if (std::vector<double> frames; MeasureBotInWindow(kBotLevel, frames) && !frames.empty()) {
        std::sort(frames.begin(), frames.end());
        bench::Report("frame_p99_ms_llvmpipe", frames[frames.size() * 99 / 100], "ms",
                      "<= 16.7, goal <= 10 (60 s of level 10 with the bot in a window, 540x960)");
        bench::Report("frame_max_ms_llvmpipe", frames.back(), "ms",
                      "the longest frame of that minute (the worst hitch)");
    }
    return 0;
}
