/*
 * These tests feed literal command lines to ParseOptions through Parse, then check both what it
 * returns and the Options it filled. An empty returned string means the line was accepted;
 * otherwise it is the complete message for the user, compared character by character. Accepted
 * lines cover defaults, field mapping, limits and repeated options, and a table of rejected lines
 * covers the messages. The last two tests take OptionTable as the reference and hold the help text
 * and the table in docs/cli.md to it.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace lf {
namespace {

// Parses a command line given without the program name.
std::string Parse(std::vector<const char*> args, Options& out) {
    // ParseOptions expects argv as main receives it, with the program name in slot 0. The vector
    // is a by-value copy, so the insert leaves the caller's list alone, and the const case table
    // below can be passed as it is.
    args.insert(args.begin(), "lashfall");
    return ParseOptions(static_cast<int>(args.size()), args.data(), out);
}

TEST(Options, DefaultsWithoutArguments) {
    Options o;
    // ASSERT rather than EXPECT: after a failed parse the field checks below would only add noise.
    ASSERT_EQ(Parse({}, o), "");
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.bot);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.dataDir, "");
    // The optionals tell "not given" apart from a given zero, which ValueFormsAndLimits shows to
    // be a legal value for scene, frames and seconds.
    EXPECT_FALSE(o.scene.has_value());
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_FALSE(o.fps);
    EXPECT_EQ(o.frameLogFile, "");
}

TEST(Options, EveryOptionLandsInItsField) {
    Options o;
    ASSERT_EQ(Parse({"--headless",   "--data-dir", "/tmp/d",    "--build", "b.json",    "--scene",      "3",
                     "--frames",     "600",        "--seconds", "2.5",     "--dt",      "0.02",         "--seed",
                     "42",           "--input",    "in.ndjson", "--bot",   "--verbose", "--dump-scene", "out.json",
                     "--screenshot", "s.png",      "--fps",     "--width", "1080",      "--height",     "1920"},
                    o),
              "");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.buildFile, "b.json");
    // Comparing an optional with a plain value also proves it is set, since an empty one equals no
    // value.
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.inputFile, "in.ndjson");
    EXPECT_TRUE(o.bot);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.dumpSceneFile, "out.json");
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_TRUE(o.fps);
    // --frame-log is refused together with --headless, so it can't join the long line above and
    // gets a line and an Options of its own.
    Options windowed;
    ASSERT_EQ(Parse({"--frame-log", "frames.csv"}, windowed), "");
    EXPECT_EQ(windowed.frameLogFile, "frames.csv");
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_FALSE(o.help);
}

TEST(Options, ValueFormsAndLimits) {
    Options o;
    // Values sit on the edge of what is accepted: zero counts, the largest 64-bit seed (2^64 - 1),
    // and 16 and 8192 as inclusive sizes. One step beyond, such as 15, 8193 or a seed of 2^64,
    // appears among the rejected lines further down. --dt also takes a fraction.
    ASSERT_EQ(Parse({"--frames=0", "--seconds=0", "--scene=0", "--seed=18446744073709551615", "--dt=1/30",
                     "--width=16", "--height=8192", "--data-dir=/x=y", "--dump-scene=a b.json"},
                    o),
              "");
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seconds, 0.0);
    EXPECT_EQ(o.scene, 0);
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 30.0);
    EXPECT_EQ(o.width, 16);
    EXPECT_EQ(o.height, 8192);
    EXPECT_EQ(o.dataDir, "/x=y");  // only the first '=' splits
    EXPECT_EQ(o.dumpSceneFile, "a b.json");

    Options named;
    ASSERT_EQ(Parse({"--scene", "2", "--scene", "drag"}, named), "");
    EXPECT_EQ(named.sceneName, "drag") << "a name, looked up in the build list at start";
    EXPECT_FALSE(named.scene.has_value()) << "the later --scene wins";
    // The reverse order of the case above: the index comes last, so it has to clear the name that
    // the same line set first.
    ASSERT_EQ(Parse({"--scene=level_2-b", "--scene", "3"}, named), "");
    EXPECT_EQ(named.sceneName, "");
    EXPECT_EQ(named.scene, 3);

    Options later;
    // A repeated option keeps its last value, 1 second is still a legal frame time, and seconds
    // may be written with an exponent.
    ASSERT_EQ(Parse({"--frames", "10", "--frames", "20", "--dt", "1", "--seconds", "1e-2"}, later), "");
    EXPECT_EQ(later.frames, 20);
    EXPECT_DOUBLE_EQ(later.dt, 1.0);
    EXPECT_DOUBLE_EQ(*later.seconds, 0.01);
}

TEST(Options, BadCommandLinesNameTheOptionAndTheValue) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // A following word that starts with "--" is not taken as a value, so "--data-dir --headless"
    // reports a missing DIR, while "-5" is taken and then refused as negative. Overflow has its
    // own message: 4294967296 is 2^32, one more than 32 unsigned bits hold, and the twenty nines
    // exceed 2^64 - 1. An unknown option is quoted without its "=1", but a flag given a value is
    // quoted whole.
    const Case cases[] = {
        {{"--fast"}, "lashfall: unknown option '--fast'"},
        {{"--Frames", "3"}, "lashfall: unknown option '--Frames'"},
        {{"--fast=1"}, "lashfall: unknown option '--fast'"},
        {{"-x"}, "lashfall: unexpected argument '-x'"},
        {{"level2"}, "lashfall: unexpected argument 'level2'"},
        {{"--frames"}, "lashfall: --frames: missing value N"},
        {{"--data-dir", "--headless"}, "lashfall: --data-dir: missing value DIR"},
        {{"--frames="}, "lashfall: --frames: empty value, expected N"},
        {{"--input", ""}, "lashfall: --input: empty value, expected FILE"},
        {{"--headless=yes"}, "lashfall: --headless takes no value (got '--headless=yes')"},
        {{"--frames", "abc"}, "lashfall: --frames: 'abc' is not a whole number"},
        {{"--frames", "-5"}, "lashfall: --frames: '-5' is negative"},
        {{"--frames", "1.5"}, "lashfall: --frames: '1.5' is not a whole number"},
        {{"--frames", "+5"}, "lashfall: --frames: '+5' is not a whole number"},
        {{"--frames", "10x"}, "lashfall: --frames: '10x' is not a whole number"},
        {{"--frames", "99999999999999999999"}, "lashfall: --frames: '99999999999999999999' is too large"},
        {{"--scene", "-1"}, "lashfall: --scene: '-1' is negative"},
        {{"--scene", "4294967296"}, "lashfall: --scene: '4294967296' is too large"},
        {{"--scene", "../drag"}, "lashfall: --scene: '../drag' is not a whole number"},
        {{"--scene", "drag.json"}, "lashfall: --scene: 'drag.json' is not a build index or a scene name"},
        {{"--seed", "-1"}, "lashfall: --seed: '-1' is negative"},
        {{"--seed", "18446744073709551616"}, "lashfall: --seed: '18446744073709551616' is too large"},
        {{"--seed", "0x10"}, "lashfall: --seed: '0x10' is not a whole number"},
        {{"--seconds", "soon"}, "lashfall: --seconds: 'soon' is not a number"},
        {{"--seconds", "-1"}, "lashfall: --seconds: '-1' is negative"},
        {{"--seconds", "inf"}, "lashfall: --seconds: 'inf' is not a number"},
        {{"--seconds", "nan"}, "lashfall: --seconds: 'nan' is not a number"},
        {{"--dt", "0"}, "lashfall: --dt: '0' is out of range: a frame time is above 0 and at most 1 second"},
        {{"--dt", "-0.1"}, "lashfall: --dt: '-0.1' is out of range: a frame time is above 0 and at most 1 second"},
        {{"--dt", "1.5"}, "lashfall: --dt: '1.5' is out of range: a frame time is above 0 and at most 1 second"},
        {{"--dt", "2/1"}, "lashfall: --dt: '2/1' is out of range: a frame time is above 0 and at most 1 second"},
        {{"--dt", "1/0"}, "lashfall: --dt: '1/0' is not a number"},
        {{"--dt", "1/"}, "lashfall: --dt: '1/' is not a number"},
        {{"--dt", "fast"}, "lashfall: --dt: 'fast' is not a number"},
        {{"--width", "15"}, "lashfall: --width: '15' is out of range 16..8192"},
        {{"--height", "8193"}, "lashfall: --height: '8193' is out of range 16..8192"},
        {{"--height", "960px"}, "lashfall: --height: '960px' is not a whole number"},
        {{"--width", "-540"}, "lashfall: --width: '-540' is out of range 16..8192"},
        {{"--frame-log"}, "lashfall: --frame-log: missing value FILE"},
        {{"--frame-log="}, "lashfall: --frame-log: empty value, expected FILE"},
        {{"--fps=1"}, "lashfall: --fps takes no value (got '--fps=1')"},
        // Wherever --headless stands: the combination is what is wrong.
        {{"--frame-log", "f.csv", "--headless"},
         "lashfall: --frame-log: a headless run steps fixed frame times, there are none to log (drop --headless)"},
        {{"--headless", "--frame-log=f.csv"},
         "lashfall: --frame-log: a headless run steps fixed frame times, there are none to log (drop --headless)"},
        // The first bad option is the one reported.
        {{"--headless", "--frames", "x", "--dt", "0"}, "lashfall: --frames: 'x' is not a whole number"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        // Puts the joined command line into a failure's output, as every case fails at the same
        // EXPECT.
        SCOPED_TRACE(line);
        Options o;
        EXPECT_EQ(Parse(c.args, o), c.error);
    }
}

TEST(Options, HelpStopsParsing) {
    // In the last list "abc" would be an error if it were read, so an empty result proves that
    // parsing ended at --help. Only the first element spells out its type; the bare braces after
    // it convert to that type.
    for (std::vector<const char*> args : {std::vector<const char*>{"--help"}, {"-h"}, {"--frames", "5", "--help", "--frames", "abc"}}) {
        Options o;
        EXPECT_EQ(Parse(args, o), "");
        EXPECT_TRUE(o.help);
    }
    Options o;
    EXPECT_EQ(Parse({"--help=1"}, o), "lashfall: --help takes no value (got '--help=1')");
}

TEST(Options, HelpTextListsEveryOption) {
    const std::string help = HelpText();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(help.rfind("usage: lashfall [options]", 0), 0u);
    for (const OptionInfo& option : OptionTable()) {
        std::string left = option.name;
        // Flags have a null valueName, which must not be appended to a string.
        if (option.valueName) left += std::string(" ") + option.valueName;
        // The trailing space ends the match at a whole word: "  --frames N " would not be found in
        // a row reading "--frames NUM".
        const size_t at = help.find("  " + left + " ");
        // Must stop here on a miss, because substr throws when its start is npos.
        ASSERT_NE(at, std::string::npos) << left;
        const size_t lineEnd = help.find('\n', at);
        // The search is cut at the line's end, so a meaning printed beside another option does not
        // count.
        EXPECT_NE(help.substr(at, lineEnd - at).find(option.meaning), std::string::npos) << left;
    }
}

// docs/cli.md carries the same table as --help, row for row.
TEST(Options, DocumentedTableMatchesTheHelp) {
    std::ifstream doc(LASHFALL_TEST_DATA "/../../docs/cli.md");
    ASSERT_TRUE(doc) << "docs/cli.md not found";
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string line; std::getline(doc, line);) {
        if (!line.starts_with("| `--")) continue;
        // For "| `--frames N` | text |" the name starts at 3 and the closing backtick is at 13,
        // giving "--frames N". The border " | " is then found at 14, and the meaning starts at 17.
        // Without a closing backtick, bar becomes npos too, so the one assertion below catches
        // both malformed rows.
        const size_t close = line.find('`', 3);
        const size_t bar = line.find(" | ", close);
        ASSERT_NE(bar, std::string::npos) << line;
        std::string meaning = line.substr(bar + 3);
        if (meaning.ends_with(" |")) meaning.resize(meaning.size() - 2);
        rows.emplace_back(line.substr(3, close - 3), meaning);
    }
    const auto table = OptionTable();
    // The loop indexes both lists by position, so equal sizes are required first; the order of the
    // rows is thereby checked as well.
    ASSERT_EQ(rows.size(), table.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string left = table[i].name;
        if (table[i].valueName) left += std::string(" ") + table[i].valueName;
        EXPECT_EQ(rows[i].first, left);
        EXPECT_EQ(rows[i].second, table[i].meaning) << left;
    }
}

}  // namespace
}  // namespace lf
