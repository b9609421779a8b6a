/*
 * Turns argv into an Options value and prints the help, both driven by one static table of
 * options. ParseOptions splits each argument into name and value, looks the name up in the table
 * to learn whether a value belongs to it, and hands both to Apply, which converts, checks and
 * stores. The Parse helpers and Apply share one convention: an empty string means success,
 * anything else is the complaint, to which ParseOptions adds the program and option name. Parsing
 * ends at the first complaint, with the options before it already stored.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/core/std_compat.h"

namespace lf {

namespace {

// The row count must match the rows exactly. A larger one would add rows with a null name, which
// FindOption and HelpText both read as a string. A null second column makes the option a switch,
// and ParseOptions relies on that to decide whether to consume the next argument. The row order is
// the order of the help text.
constexpr std::array<OptionInfo, 22> kOptions{{
    {"--headless", nullptr, "no window, no audio device; fixed frame time"},
    {"--data-dir", "DIR",
     "where preferences and analytics live (default $XDG_DATA_HOME/lashfall, else ~/.local/share/lashfall)"},
    {"--build", "FILE", "use another build list (a JSON list of scene files) instead of assets/build.json"},
    {"--scene", "SCENE",
     "open SCENE instead of the loader scene: a build index (2) or the name of a scene file in the build list (drag "
     "for scenes/drag.json); the level then runs without a loader"},
    {"--level", "N",
     "start at level N, 1 or more: the loader opens build index N and the level number shows N (saved progress is "
     "replaced)"},
    {"--levels", "N", "quit once N levels have ended, won or lost (with --bot), 1 or more"},
    {"--frames", "N", "quit after N frames (with --seconds: whichever comes first)"},
    {"--seconds", "S", "quit after S seconds of game time"},
    {"--dt", "S", "frame time of a headless run in seconds, above 0 and at most 1 (default 1/60; 1/30 is accepted)"},
    {"--seed", "N", "seed of every random draw, a whole number from 0"},
    {"--input", "FILE", "replay the timed input events of FILE"},
    {"--record", "FILE", "write what the player does in the window to FILE, to replay with --headless --input FILE"},
    {"--bot", nullptr,
     "an autoplayer drives the joystick, claims rewards and buys the next fight upgrade it can afford"},
    {"--no-shopping", nullptr, "with --bot: the autoplayer keeps its gems and buys nothing"},
    {"--verbose", nullptr,
     "also print what happens at every release and blast (the per-moment lines normal play keeps quiet)"},
    {"--dump-scene", "FILE", "on exit, write the loaded scenes as JSON to FILE"},
    {"--screenshot", "FILE", "on exit, write the last rendered frame as PNG to FILE (needs a display, e.g. Xvfb)"},
    {"--fps", nullptr,
     "show frames per second and the slowest frame of the last second in the window's lower-left corner"},
    {"--frame-log", "FILE", "write each frame's time of a windowed run to FILE, one line a frame (frame,ms,work_ms)"},
    {"--width", "W", "window or headless screen width in pixels, 16 to 8192 (default 540)"},
    {"--height", "H", "window or headless screen height in pixels, 16 to 8192 (default 960)"},
    {"--help", nullptr, "print this help and exit"},
}};

// Both limits are inclusive. The help rows for --width and --height repeat these numbers as text,
// so they have to be changed together.
constexpr int kMinScreenSize = 16;
constexpr int kMaxScreenSize = 8192;

// Matches the whole name only: "--frame" is not taken as short for "--frames". The returned
// pointer refers to the static table, so it stays valid for the whole run.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// Whole numbers: digits with an optional leading minus, nothing else. Returns what is wrong, or "".
template <class T>
std::string ParseWhole(std::string_view text, T& out) {
    // An explicit plus sign is refused, so "+5" gets the same answer as "abc".
    if (text.empty() || text.front() == '+') return Quoted(text) + " is not a whole number";
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (end != text.data() + text.size()) {
        // "-5" for an unsigned target stops at the minus sign.
        if (std::is_unsigned_v<T> && text.front() == '-' && text.size() > 1) {
            // Parsing again as signed only picks the better message: "-5" reads fully and is
            // called negative, while "-5x" stops at the x and is called not a whole number. The
            // parsed number itself is dropped.
            std::int64_t ignored;
            auto signedResult = std::from_chars(text.data(), text.data() + text.size(), ignored);
            if (signedResult.ptr == text.data() + text.size() || signedResult.ec == std::errc::result_out_of_range)
                return Quoted(text) + " is negative";
        }
        return Quoted(text) + " is not a whole number";
    }
    // from_chars consumes all the digits of a number that does not fit, so overflow passes the
    // check above and is told apart here. For an int, "3000000000" is too large and "-3000000000"
    // is negative; `out` is left unchanged in both cases.
    if (error == std::errc::result_out_of_range)
        return Quoted(text) + (text.front() == '-' ? " is negative" : " is too large");
    if (error != std::errc()) return Quoted(text) + " is not a whole number";
    return {};
}

std::string ParseDecimal(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+') return Quoted(text) + " is not a number";
    auto [end, error] = FromCharsGeneral(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed, so "1.5s" fails, and infinities and NaN are turned away
    // even where the conversion reads them. Callers can therefore compare the result with plain
    // range checks.
    if (end != text.data() + text.size() || error != std::errc() || !std::isfinite(out))
        return Quoted(text) + " is not a number";
    return {};
}

// A decimal, or a fraction "1/30" (frame times are usually written that way).
std::string ParseDecimalOrFraction(std::string_view text, double& out) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return ParseDecimal(text, out);
    double numerator = 0;
    double denominator = 0;
    // Each side must be a complete decimal: "1/" fails on its empty right side, and "1/2/3" fails
    // because the right side is "2/3". A zero denominator is caught before the division, and the
    // message quotes the whole fraction, not the half that failed.
    if (!ParseDecimal(text.substr(0, slash), numerator).empty() ||
        !ParseDecimal(text.substr(slash + 1), denominator).empty() || denominator == 0)
        return Quoted(text) + " is not a number";
    out = numerator / denominator;
    return {};
}

// Reads into a long long so that a number too big for an int, such as 3000000000, still gets the
// message naming the allowed range. The cast to int is lossless once the range check has passed,
// and `out` keeps its old value on failure.
std::string ParseScreenSize(std::string_view text, int& out) {
    long long value = 0;
    if (std::string problem = ParseWhole(text, value); !problem.empty()) return problem;
    if (value < kMinScreenSize || value > kMaxScreenSize)
        return Quoted(text) + " is out of range " + std::to_string(kMinScreenSize) + ".." +
               std::to_string(kMaxScreenSize);
    out = static_cast<int>(value);
    return {};
}

// Applies one option with its value; returns what is wrong with the value, or "".
std::string Apply(std::string_view name, std::string_view value, Options& out) {
    // Every name in the table needs a branch in this chain. One without a branch would fall
    // through to the final return and be accepted with no effect.
    if (name == "--headless") {
        out.headless = true;
    } else if (name == "--bot") {
        out.bot = true;
    } else if (name == "--no-shopping") {
        out.shopping = false;
    } else if (name == "--fps") {
        out.fps = true;
    } else if (name == "--frame-log") {
        // The assignment copies the characters into the string, so the options do not depend on
        // argv afterwards. File and folder values are not checked here.
        out.frameLogFile = value;
    } else if (name == "--verbose") {
        out.verbose = true;
    } else if (name == "--help") {
        out.help = true;
    } else if (name == "--data-dir") {
        out.dataDir = value;
    } else if (name == "--build") {
        out.buildFile = value;
    } else if (name == "--input") {
        out.inputFile = value;
    } else if (name == "--record") {
        out.recordFile = value;
    } else if (name == "--dump-scene") {
        out.dumpSceneFile = value;
    } else if (name == "--screenshot") {
        out.screenshotFile = value;
    } else if (name == "--scene") {
        // The first character decides the form: "drag" is a name, "2" an index, and "2b" goes to
        // the number parser and fails there. The casts to unsigned char are needed because the
        // character tests are undefined for negative char values.
        if (!value.empty() && std::isalpha(static_cast<unsigned char>(value.front()))) {
            // A scene name: letters, digits, '_' and '-', as the build list's files are named.
            for (const char ch : value)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-')
                    return Quoted(value) + " is not a build index or a scene name";
            // Each form clears the other, so that a later --scene fully replaces an earlier one:
            // "--scene 2 --scene drag" leaves only the name set.
            out.sceneName = value;  // looked up in the build list once it is read
            out.scene.reset();
            return "";
        }
        out.sceneName.clear();
        int index = 0;
        if (std::string problem = ParseWhole(value, index); !problem.empty()) return problem;
        if (index < 0) return Quoted(value) + " is negative";
        out.scene = index;
    } else if (name == "--level" || name == "--levels") {
        int n = 0;
        if (std::string problem = ParseWhole(value, n); !problem.empty()) return problem;
        // Both options count from 1, so zero is refused along with negative numbers; the shared
        // branch then stores into the field that matches the name.
        if (n < 1) return Quoted(value) + " is out of range: 1 or more";
        (name == "--level" ? out.level : out.levels) = n;
    } else if (name == "--frames") {
        std::int64_t frames = 0;
        if (std::string problem = ParseWhole(value, frames); !problem.empty()) return problem;
        // Zero is accepted, and because the field is optional, a limit of 0 stays distinct from no
        // limit at all.
        if (frames < 0) return Quoted(value) + " is negative";
        out.frames = frames;
    } else if (name == "--seconds") {
        double seconds = 0;
        if (std::string problem = ParseDecimal(value, seconds); !problem.empty()) return problem;
        if (seconds < 0) return Quoted(value) + " is negative";
        out.seconds = seconds;
    } else if (name == "--dt") {
        double dt = 0;
        if (std::string problem = ParseDecimalOrFraction(value, dt); !problem.empty()) return problem;
        // A fraction is judged by its quotient: "1/30" gives about 0.033 and passes, "3/2" gives
        // 1.5 and fails. A quotient that overflows to infinity fails here too.
        if (!(dt > 0 && dt <= 1)) return Quoted(value) + " is out of range: a frame time is above 0 and at most 1 second";
        out.dt = dt;
    } else if (name == "--seed") {
        std::uint64_t seed = 0;
        if (std::string problem = ParseWhole(value, seed); !problem.empty()) return problem;
        out.seed = seed;
    } else if (name == "--width") {
        return ParseScreenSize(value, out.width);
    } else if (name == "--height") {
        return ParseScreenSize(value, out.height);
    }
    return {};
}

}  // namespace

// The span views the static table, so callers may keep it without owning anything.
std::span<const OptionInfo> OptionTable() { return kOptions; }

std::string ParseOptions(int argc, const char* const* argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h") arg = "--help";
        if (!arg.starts_with("--")) return "lashfall: unexpected argument " + Quoted(arg);

        std::string_view name = arg;
        std::string_view value;
        bool inlineValue = false;
        // Only the first equals sign splits, so "--data-dir=a=b" has the value "a=b".
        if (size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const OptionInfo* option = FindOption(name);
        if (!option) return "lashfall: unknown option " + Quoted(name);

        if (!option->valueName) {
            // A switch is refused any inline value, even an empty one, so "--fps=" is an error as
            // well as "--fps=1".
            if (inlineValue) return "lashfall: " + std::string(name) + " takes no value (got " + Quoted(arg) + ")";
        } else if (!inlineValue) {
            // A following option is not a value: "--data-dir --headless" lacks the folder.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
                return "lashfall: " + std::string(name) + ": missing value " + option->valueName;
            // Advancing `i` keeps the loop from reading the value again as an argument. A single
            // leading dash is allowed in it, so "--frames -5" reaches Apply and is reported as
            // negative; a value that begins with two dashes has to be written after '='.
            value = argv[++i];
        }
        // Catches both "--build=" and an empty quoted argument, so Apply always receives a
        // non-empty value for an option that takes one.
        if (option->valueName && value.empty())
            return "lashfall: " + std::string(name) + ": empty value, expected " + option->valueName;

        if (std::string problem = Apply(name, value, out); !problem.empty())
            return "lashfall: " + std::string(name) + ": " + problem;
        // Arguments after --help are not looked at, and the check across options below is skipped,
        // but a mistake before it is still reported.
        if (out.help) return {};
    }
    // This waits until the loop is done because the two options may come in either order.
    if (out.headless && !out.frameLogFile.empty())
        return "lashfall: --frame-log: a headless run steps fixed frame times, there are none to log (drop --headless)";
    return {};
}

std::string HelpText() {
    std::string text =
        "usage: lashfall [options]\n"
        "Opens the loader scene of assets/build.json and plays, in a window unless --headless.\n"
        "Options take their value as the next argument or after '=' (--frames=600).\n\n";
    // The first pass finds the widest "name VALUE" column, counting one space between the two.
    // "--screenshot FILE" gives 12 + 1 + 4 = 17.
    size_t width = 0;
    for (const OptionInfo& option : kOptions) {
        size_t w = std::string_view(option.name).size();
        if (option.valueName) w += 1 + std::string_view(option.valueName).size();
        width = std::max(width, w);
    }
    for (const OptionInfo& option : kOptions) {
        std::string left = option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        // Pads each row to the widest column plus two spaces: with a width of 17, "--fps" gets 17
        // - 5 + 2 = 14. The unsigned subtraction cannot wrap as long as `left` is built the way
        // the first pass measured it.
        text += "  " + left + std::string(width - left.size() + 2, ' ') + option.meaning + "\n";
    }
    text +=
        "\nControls: touch or mouse on the joystick at the bottom: drag to walk, let go to lash the\n"
        "whip, let go again to throw the captive. Keyboard: W A S D or the arrow keys walk (the first\n"
        "key down presses the joystick, the last key up lets go); space presses and lets go.\n"
        "Gamepad: the left stick walks; back to the centre lets go.\n"
        "\nA bad option or value prints what is wrong and exits with status 2.\n"
        "The input file format and the scene dump format are described in docs/cli.md.\n";
    return text;
}

}  // namespace lf
