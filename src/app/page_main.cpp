// lashfall in a web page. The command line comes from the page's query string, which the page
// turns into arguments (index.html?bot&seed=3 runs `lashfall --bot --seed=3`), so it is parsed
// and checked as on the desktop. main() returns to the browser at once: the frames run on its
// animation frames (a headless run back to back), and everything they use lives on the heap.
#include <memory>
#include <string>

#include "app/frame_log.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "app/window_loop.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/window.h"
#include "platform/web/animation_frames.h"
#include "platform/web/browser_storage.h"
#include "platform/web/page_status.h"

namespace {

// A headless run steps frames for this long of the wall clock, then lets the page breathe.
constexpr double kHeadlessSliceSeconds = 0.05;

struct PageRun {
    lf::Options options;
    lf::FrameLog frameLog;
    std::unique_ptr<lf::GameRunner> game;
    std::unique_ptr<lf::WindowSession> window;
};

int Fail(int status, const std::string& message) {
    lf::Log::Error(message);
    lf::ShowPageMessage(message);
    lf::ReportPageExit(status);
    return status;
}

void EndRun(PageRun& run, int status) {
    if (!run.game->Error().empty()) lf::Log::Error("lashfall: " + run.game->Error());
    lf::ReportPageExit(status);
}

// Frames of a headless run until the slice is used up; false once the run is over.
bool StepHeadlessSlice(PageRun& run) {
    lf::GameRunner& game = *run.game;
    const double sliceEnd = lf::WallSeconds() + kHeadlessSliceSeconds;
    while (!game.Over() && !game.RecordingPlayed()) {
        game.StepFrame();
        if (!game.world().FatalError().empty()) {
            lf::Log::Error("lashfall: " + game.world().FatalError());
            EndRun(run, game.Finish(2));
            return false;
        }
        if (lf::WallSeconds() >= sliceEnd) return true;
    }
    EndRun(run, game.Finish(0));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    lf::ReportPageStart();
    auto* run = new PageRun();  // lives as long as the page
    if (const std::string err = lf::ParseOptions(argc, argv, run->options); !err.empty())
        return Fail(2, err + " (in the page's address: " + lf::PageQuery() + ")");
    if (run->options.help) {
        lf::Log::Info(lf::HelpText());
        lf::ShowPageMessage(lf::HelpText());
        return 0;
    }
    lf::Log::SetVerbose(run->options.verbose);
    if (run->options.dataDir.empty()) run->options.dataDir = lf::kBrowserDataDir;
    if (run->options.headless && !run->options.screenshotFile.empty())
        lf::Log::Warning("lashfall: --screenshot: a headless run draws nothing; no picture is written");
    if (run->options.headless && run->options.fps)
        lf::Log::Warning("lashfall: --fps: a headless run shows nothing; no readout");
    if (std::string error; !run->options.frameLogFile.empty() && !run->frameLog.Open(run->options.frameLogFile, error))
        return Fail(2, "lashfall: --frame-log: " + error);

    run->game = std::make_unique<lf::GameRunner>(run->options);
    if (const int status = run->game->Start(); status != 0) return Fail(status, "lashfall: " + run->game->Error());

    if (run->options.headless) {
        lf::RunBackToBack([run] { return StepHeadlessSlice(*run); });
        return 0;
    }
    run->window =
        std::make_unique<lf::WindowSession>(*run->game, run->options, run->frameLog, lf::FramePacing::Browser);
    if (const int status = run->window->Open(); status != 0)
        return Fail(status, status == 1 ? "lashfall: this browser cannot show the game: it has no WebGL2"
                                        : "lashfall: the game cannot start (the console says why)");
    lf::RunOnAnimationFrames([run, first = true]() mutable {
        const bool more = run->window->Frame();
        if (first) lf::ReportFirstFrame(), first = false;
        if (more) return true;
        EndRun(*run, run->game->Finish(run->window->Status()));
        return false;
    });
    return 0;
}
