#pragma once
// The command line of `lashfall` (docs/cli.md lists the same options as HelpText()).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lf {

struct Options {
    bool headless = false;
    std::string dataDir;               // empty: ResolveDataDir's default
    std::string buildFile;             // empty: assets/build.json
    std::optional<int> scene;          // build index to open instead of the loader scene
    std::string sceneName;             // --scene NAME: the build list's scene file NAME.json
    std::optional<int> level;          // start at this level: the loader opens build index `level`
    std::optional<int> levels;         // quit once this many levels have ended (with --bot)
    std::optional<std::int64_t> frames;  // quit after this many frames...
    std::optional<double> seconds;     // ...or this much game time, whichever comes first
    double dt = 1.0 / 60.0;            // headless frame time
    std::optional<std::uint64_t> seed;
    std::string inputFile;
    std::string recordFile;            // --record: the window's input as an input script
    bool bot = false;
    bool shopping = true;              // --no-shopping: the bot buys nothing
    bool verbose = false;              // per-release and per-blast lines on the console too
    std::string dumpSceneFile;
    std::string screenshotFile;
    bool fps = false;                  // the frame-rate readout on screen
    std::string frameLogFile;          // --frame-log: every windowed frame's time
    int width = 540;
    int height = 960;
    bool help = false;
};

// One row of the option table: `--name VALUE` and what it means.
struct OptionInfo {
    const char* name;       // "--frames"
    const char* valueName;  // "N", or null for a switch
    const char* meaning;
};
std::span<const OptionInfo> OptionTable();

// Parses argv[1..argc-1] into `out`. Returns an empty string on success, or one line naming the
// option and the value that is wrong, e.g. "lashfall: --frames: 'abc' is not a whole number".
// Both `--opt value` and `--opt=value` are accepted; a later option overrides an earlier one.
// `--help` (or `-h`) stops parsing and sets `help`.
std::string ParseOptions(int argc, const char* const* argv, Options& out);

// The --help text: usage line and the option table.
std::string HelpText();

}  // namespace lf
