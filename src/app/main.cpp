// lashfall: the game's command line (docs/cli.md).
#include <cstdio>

#include "app/game_runner.h"
#include "app/options.h"
#include "platform/core/world.h"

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
    const bool windowAsked = !options.headless;
    if (!options.headless) {
        // No window backend in this build yet: play a short headless run instead.
        std::fprintf(stderr, "lashfall: this build has no window yet; running headless%s\n",
                     options.frames || options.seconds ? "" : " for 10 s of game time");
        options.headless = true;
        if (!options.frames && !options.seconds) options.seconds = 10.0;
    }
    // Accepted now so scripts that pass them keep working once they exist.
    if (!options.screenshotFile.empty())
        std::fprintf(stderr, "lashfall: --screenshot: this build has no window yet; no picture is written\n");
    lf::GameRunner game(options);
    if (const int status = game.Start(); status != 0) {
        std::fprintf(stderr, "lashfall: %s\n", game.Error().c_str());
        return status;
    }
    const int status = game.Run();
    if (!game.Error().empty()) std::fprintf(stderr, "lashfall: %s\n", game.Error().c_str());
    if (windowAsked && status == 0) {
        const lf::World& world = game.world();
        std::fprintf(stderr, "lashfall: played %lld frames (%.1f s) of \"%s\" headless\n",
                     static_cast<long long>(world.clock().frameCount), world.clock().time,
                     world.ActiveScene()->name.c_str());
    }
    return status;
}
