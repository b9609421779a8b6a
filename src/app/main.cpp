// lashfall: the game's command line (docs/cli.md).
#include <cstdio>

#include "app/frame_log.h"
#include "app/game_runner.h"
#include "app/options.h"
#include "app/window_loop.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

// Parses the command line, opens the frame log, then starts one GameRunner and plays it headless
// or in a window. Each stage must succeed before the next begins, and a failed one prints to
// stderr and ends the process with its status, 2 for bad options or an unwritable log.
int main(int argc, char** argv) {
    lf::Options options;
    if (const std::string err = lf::ParseOptions(argc, argv, options); !err.empty()) {
        std::fprintf(stderr, "%s\ntry 'lashfall --help'\n", err.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(lf::HelpText().c_str(), stdout);
        return 0;
    }
    lf::Log::SetVerbose(options.verbose);
    if (options.headless && !options.screenshotFile.empty())
        std::fprintf(stderr, "lashfall: --screenshot: a headless run draws nothing; no picture is written\n");
    if (options.headless && options.fps) std::fprintf(stderr, "lashfall: --fps: a headless run shows nothing; no readout\n");
    // Opened before anything starts, so a log that cannot be written stops the run at once.
    lf::FrameLog frameLog;
    if (std::string error; !options.frameLogFile.empty() && !frameLog.Open(options.frameLogFile, error)) {
        std::fprintf(stderr, "lashfall: --frame-log: %s\n", error.c_str());
        return 2;
    }
    lf::GameRunner game(options);
    if (const int status = game.Start(); status != 0) {
        std::fprintf(stderr, "lashfall: %s\n", game.Error().c_str());
        return status;
    }
    // RunInWindow yields only a status, so Finish is called here to write the exit files; this
    // happens even when the window failed to open, with that failure's status passed through it.
    const int status = options.headless ? game.Run() : game.Finish(lf::RunInWindow(game, options, frameLog));
    if (!game.Error().empty()) std::fprintf(stderr, "lashfall: %s\n", game.Error().c_str());
    return status;
}
