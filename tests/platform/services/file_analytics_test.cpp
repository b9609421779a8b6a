/*
 * Drives the analytics client against real files in scratch folders and reads back the
 * analytics.ndjson it leaves there. The helpers split that text into lines, parse the JSON and
 * turn a report's time into milliseconds, so it can be compared with the clock around the calls.
 * The later tests prepare the log's path before the client is built, as a torn line, a folder, a
 * link, a pipe or a file that may not grow. They then check both what reached the disk and what
 * was logged.
 */
#include "platform/services/file_analytics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/services/scratch_dir.h"

namespace lf {
namespace {

using testing::LogCapture;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Text after the last newline counts as a line too: "a\nb" gives two lines, "a\n\nb" three and
// empty text none. The torn-line test relies on blank lines being counted.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Comparing whole sets makes an extra key fail as well as a missing one, whatever their order in
// the line.
std::set<std::string> EventKeys(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// "2025-01-31T12:00:00.250Z" -> milliseconds since the epoch.
long long ParseUtcMillis(const std::string& text) {
    std::tm utc{};
    int millis = 0;
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                &utc.tm_min, &utc.tm_sec, &millis);
    // std::tm counts years from 1900 and months from 0, so 2025-01 becomes 125 and 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would apply the machine's time zone. The
    // example above gives 1738324800 * 1000 + 250 = 1738324800250.
    return static_cast<long long>(timegm(&utc)) * 1000 + millis;
}

// Matches `pattern` where 'd' stands for a digit and 'x' for a lowercase hex digit.
// (std::regex trips GCC 12's maybe-uninitialized warning under the sanitizers.)
bool MatchesShape(const std::string& text, const std::string& pattern) {
    // Equal lengths keep pattern[i] in range below and rule out trailing text.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = pattern[i] == 'd'   ? (c >= '0' && c <= '9')
                        : pattern[i] == 'x' ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                                            : c == pattern[i];
        if (!ok) return false;
    }
    return true;
}

// Uses the wall clock, because the result is compared with times parsed from the reports; a steady
// clock has no fixed epoch.
long long NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(FileAnalytics, EveryReportIsOneJsonLineWithItsFields) {
    ScratchDir dir;
    const long long before = NowMillis();
    FileAnalytics analytics(dir / "data");
    analytics.GameplayStarted();
    analytics.LevelStarted(7);
    analytics.LevelFailed("Failed");
    analytics.LevelStarted(7);
    analytics.LevelCompleted();
    analytics.LevelFailed("Failed", 40);
    const long long after = NowMillis();

    // Read while the client is alive: each report is flushed as it is made.
    const auto lines = Lines(ReadFile(dir / "data/analytics.ndjson"));
    // Must stop the test on a mismatch, since the loop below uses the line's index to read
    // expected[], which has six entries.
    ASSERT_EQ(lines.size(), 6u);
    struct Expected {
        const char* event;
        std::set<std::string> keys;
    };
    const std::set<std::string> common = {"event", "time", "session"};
    auto with = [&](std::initializer_list<std::string> extra) {
        std::set<std::string> keys = common;
        keys.insert(extra);
        return keys;
    };
    const Expected expected[] = {
        {"gameplay_started", common},          {"level_started", with({"level"})},
        {"level_failed", with({"reason"})},    {"level_started", with({"level"})},
        {"level_completed", common},           {"level_failed", with({"reason", "completion_percent"})},
    };
    long long previousTime = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const nlohmann::json event = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(event["event"], expected[i].event);
        EXPECT_EQ(EventKeys(event), expected[i].keys);
        EXPECT_EQ(event["session"], analytics.SessionId());
        const std::string time = event["time"];
        // Asserted before parsing, because ParseUtcMillis does not check how many fields sscanf
        // filled.
        ASSERT_TRUE(MatchesShape(time, "dddd-dd-ddTdd:dd:dd.dddZ"));
        const long long millis = ParseUtcMillis(time);
        EXPECT_GE(millis, before);
        EXPECT_LE(millis, after);
        // Equal times are allowed: two reports can fall within one millisecond.
        EXPECT_GE(millis, previousTime);
        previousTime = millis;
    }
    EXPECT_EQ(nlohmann::json::parse(lines[1])["level"], 7);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["reason"], "Failed");
    EXPECT_EQ(nlohmann::json::parse(lines[5])["completion_percent"], 40);
    EXPECT_TRUE(MatchesShape(analytics.SessionId(), "xxxxxxxxxxxxxxxx")) << analytics.SessionId();
}

TEST(FileAnalytics, EachLaunchAppendsUnderItsOwnSession) {
    ScratchDir dir;
    // Each block destroys its client before the next is built, so two launches are played in one
    // process. The id must therefore differ per client, not just per process.
    std::string first, second;
    {
        FileAnalytics analytics(dir.path());
        first = analytics.SessionId();
        analytics.GameplayStarted();
    }
    {
        FileAnalytics analytics(dir.path());
        second = analytics.SessionId();
        analytics.GameplayStarted();
    }
    EXPECT_NE(first, second);
    const auto lines = Lines(ReadFile(dir / "analytics.ndjson"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["session"], first);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["session"], second);
}

TEST(FileAnalytics, LineCutShortByAKilledRunDoesNotSwallowTheNextOne) {
    ScratchDir dir;
    // The second line has no newline, as if the run died while writing it. A report appended
    // directly would join that fragment and neither would parse; three lines show that a break was
    // put between them.
    WriteFile(dir / "analytics.ndjson", "{\"event\":\"gameplay_started\"}\n{\"event\":\"lev");
    FileAnalytics analytics(dir.path());
    analytics.LevelStarted(2);
    const auto lines = Lines(ReadFile(dir / "analytics.ndjson"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"lev");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["level"], 2);
}

TEST(FileAnalytics, WriteFailureIsLoggedOnceAndNeverStopsTheGame) {
    struct Case {
        const char* name;
        void (*breakIt)(const std::filesystem::path& file);
    };
    // Each name doubles as the text the warning must contain, so rewording one changes what is
    // checked.
    const Case cases[] = {
        {"cannot open", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
        {"it is a link, not a file",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/full", file); }},
        {"it is not a regular file",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        // A file that may not grow (a full disk, a quota): every write fails.
        {"cannot write", [](const std::filesystem::path& file) { WriteFile(file, "{}\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.breakIt(dir / "analytics.ndjson");
        // Capturing starts before the client exists, so anything logged during construction counts
        // towards the single line allowed.
        LogCapture log;
        FileAnalytics analytics(dir.path());
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const struct rlimit unlimited = limit;
        const bool capped = std::string(c.name) == "cannot write";
        if (capped) {
            // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process.
            // With the signal ignored, the write returns an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            // The file already holds the three bytes of "{}\n", so not one more fits. Only the
            // soft limit is lowered, which lets the process raise it again afterwards.
            limit.rlim_cur = 3;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        analytics.GameplayStarted();
        analytics.LevelStarted(1);
        analytics.LevelFailed("Failed");
        // Restored before the checks, so that neither the test's own output nor later tests run
        // under the cap.
        if (capped) {
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        // Three reports were made but one warning is expected; the assert also guards the [0]
        // indexing below.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.levels[0], LogLevel::Warning);
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find((dir / "analytics.ndjson").string()), std::string::npos) << log.lines[0];
    }
}

// A link planted under the log's name would make every report append to the file it points to.
TEST(FileAnalytics, APlantedLinkIsNotFollowed) {
    ScratchDir dir;
    ScratchDir elsewhere;
    WriteFile(elsewhere / "victim.txt", "precious\n");
    std::filesystem::create_symlink(elsewhere / "victim.txt", dir / "analytics.ndjson");
    LogCapture log;
    FileAnalytics analytics(dir.path());
    analytics.GameplayStarted();
    EXPECT_EQ(ReadFile(elsewhere / "victim.txt"), "precious\n");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("it is a link"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace lf
