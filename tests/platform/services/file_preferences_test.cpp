#include "platform/services/file_preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/scratch_dir.h"
#include "support/succeeded.h"

namespace lf {
namespace {

using testing::LogCapture;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

TEST(FilePreferences, ValuesSurviveARestart) {
    ScratchDir dir;
    {
        FilePreferences prefs(dir.path());
        prefs.SetInt("CurrentSceneIndex", 3);
        prefs.SetInt("CurrentLevelNumber", 12);
        prefs.SetString("GAmount", "-20");
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("max", INT_MAX);
        prefs.SetString("empty", "");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
    }
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentSceneIndex", 1), 3);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 12);
    EXPECT_EQ(prefs.GetString("GAmount", "0"), "-20");
    EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("gone", 7), 7);
    EXPECT_TRUE(log.lines.empty());

    // The file is the plain JSON object a person would expect to find.
    nlohmann::json file = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(file, nlohmann::json::parse(R"({"CurrentSceneIndex":3,"CurrentLevelNumber":12,"GAmount":"-20",
        "min":-2147483648,"max":2147483647,"empty":""})"));
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(dir / "prefs.json")));
}

TEST(FilePreferences, CreatesAMissingDataFolder) {
    ScratchDir dir;
    const auto nested = dir / "a/b/lashfall";
    FilePreferences prefs(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
    prefs.SetInt("CurrentLevelNumber", 2);
    EXPECT_EQ(FilePreferences(nested).GetInt("CurrentLevelNumber", 1), 2);
}

TEST(FilePreferences, MissingOrEmptyFileMeansDefaultsQuietly) {
    for (const char* contents : {static_cast<const char*>(nullptr), "", " \n\t\r\n"}) {
        SCOPED_TRACE(contents ? "'" + std::string(contents) + "'" : "no file");
        ScratchDir dir;
        if (contents) WriteFile(dir / "prefs.json", contents);
        LogCapture log;
        FilePreferences prefs(dir.path());
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
        EXPECT_EQ(prefs.GetString("GAmount", "0"), "0");
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bad"));
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(FilePreferences, MalformedFileIsKeptAsBadAndDefaultsAreUsed) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        const char* problem;  // part of the logged message
    };
    const Case cases[] = {
        {"{\"CurrentLevelNumber\": 4,", "not valid JSON"},
        {"level=4", "not valid JSON"},
        {"\x89PNG\r\n\x1a\n\x00\x00"s, "not valid JSON"},
        {"{\"CurrentLevelNumber\": 4} trailing", "not valid JSON"},
        {"[1, 2]", "array, not a JSON object"},
        {"\"CurrentLevelNumber\"", "string, not a JSON object"},
        {"42", "not a JSON object"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": 1.5}", "\"GAmount\" (1.5) is not a whole number"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": true}", "\"GAmount\" is boolean"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": null}", "\"GAmount\" is null"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": [150]}", "\"GAmount\" is array"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": {\"v\": 1}}", "\"GAmount\" is object"},
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": 18446744073709551615}", "too large"},
        // Files that once stopped the game at every start, or could have:
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": 1e999}", "line 1: number too large: 1e999"},
        {"{\"GAmount\": \"12\xff\"}", "not valid JSON (syntax error"},
        {"{\"GAmount\": \"\\ud800\"}", "not valid JSON (syntax error"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 8 levels"},
        {"{\"CurrentLevelNumber\": 4}" + std::string(1u << 20, ' '), "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScratchDir dir;
        const std::string& bytes = c.bytes;
        WriteFile(dir / "prefs.json", bytes);
        LogCapture log;
        FilePreferences prefs(dir.path());

        // Nothing of a bad file is trusted, not even its good values.
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
        EXPECT_FALSE(prefs.HasKey("GAmount"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.levels[0], LogLevel::Error);
        EXPECT_NE(log.lines[0].find((dir / "prefs.json").string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.problem), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("prefs.json.bad"), std::string::npos) << log.lines[0];

        // Play goes on: the next change writes a fresh file and leaves the bad one alone.
        prefs.SetInt("CurrentLevelNumber", 2);
        EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber", 1), 2);
        EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
    }
}

TEST(FilePreferences, UnreadableFileIsMovedAside) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "prefs.json");  // a folder where the file should be
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.json.bad"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not a regular file"), std::string::npos) << log.lines[0];
    prefs.SetInt("CurrentLevelNumber", 5);
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber", 1), 5);
}

TEST(FilePreferences, ReadingTheWrongTypeGivesTheDefault) {
    ScratchDir dir;
    WriteFile(dir / "prefs.json",
              R"({"text": "12", "number": 5, "big": 5000000000, "small": -2147483649, "edge": -2147483648})");
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(prefs.GetInt("text", -1), -1);
    EXPECT_EQ(prefs.GetString("text"), "12");
    EXPECT_EQ(prefs.GetString("number", "none"), "none");
    EXPECT_EQ(prefs.GetInt("number"), 5);
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("small", -1), -1);
    EXPECT_EQ(prefs.GetInt("edge", -1), INT_MIN);
    EXPECT_TRUE(prefs.HasKey("big"));

    // Values this build cannot read are not lost when it writes the file.
    prefs.SetInt("number", 6);
    nlohmann::json file = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(file["big"], 5000000000LL);
    EXPECT_EQ(file["small"], -2147483649LL);
    EXPECT_EQ(file["number"], 6);

    // A type change replaces the value.
    prefs.SetString("number", "six");
    EXPECT_EQ(prefs.GetInt("number", -1), -1);
    EXPECT_EQ(FilePreferences(dir.path()).GetString("number"), "six");
}

TEST(FilePreferences, TextThatIsNotUtf8IsStoredWithoutBreakingTheFile) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetString("name", "caf\xe9");  // Latin-1, not UTF-8
    prefs.SetInt("CurrentLevelNumber", 3);
    LogCapture log;
    FilePreferences reloaded(dir.path());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(reloaded.GetString("name"), "caf\xef\xbf\xbd");
    EXPECT_EQ(reloaded.GetInt("CurrentLevelNumber"), 3);
}

// Each change goes to a temporary file that is renamed over prefs.json: the file is replaced
// (a new inode), never rewritten in place, and no temporary file stays behind.
TEST(FilePreferences, ChangesReplaceTheFileByRename) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetInt("a", 1);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &before), 0);
    prefs.SetInt("a", 2);
    struct stat after {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));

    // Setting the stored value again writes nothing.
    prefs.SetInt("a", 2);
    struct stat same {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, after.st_ino);
}

TEST(FilePreferences, FailedWriteLeavesTheOldFile) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetInt("CurrentLevelNumber", 4);
    const std::string old = ReadFile(dir / "prefs.json");

    std::filesystem::create_directory(dir / "prefs.json.tmp");  // the temporary file cannot be created
    LogCapture log;
    prefs.SetInt("CurrentLevelNumber", 5);
    EXPECT_EQ(ReadFile(dir / "prefs.json"), old);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 5);  // the running game keeps the new value
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("prefs.json.tmp"), std::string::npos) << log.lines[0];

    std::filesystem::remove(dir / "prefs.json.tmp");
    prefs.SetInt("CurrentLevelNumber", 6);
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber"), 6);
}

// A batch's changes reach the disk together, in one replacement of the file, when the outermost
// batch commits; until then the file holds the state before the batch.
TEST(FilePreferences, BatchSavesItsChangesInOneWrite) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetString("GAmount", "200");
    const std::string before = ReadFile(dir / "prefs.json");
    struct stat first {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &first), 0);
    {
        PreferenceBatch outer(prefs);
        prefs.SetString("GAmount", "80");
        {
            PreferenceBatch inner(prefs);  // a helper batching its own keys inside a bigger batch
            prefs.SetInt("OwnedSkin", 3);
            prefs.DeleteKey("GAmount");
            prefs.SetString("GAmount", "70");
            EXPECT_TRUE(Succeeded(inner.Commit()));
        }
        EXPECT_EQ(prefs.GetString("GAmount"), "70");  // reads see the batch at once
        EXPECT_EQ(ReadFile(dir / "prefs.json"), before);
        EXPECT_TRUE(Succeeded(outer.Commit()));
        EXPECT_TRUE(Succeeded(outer.Commit()));  // a second commit is nothing more
    }
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json")),
              nlohmann::json::parse(R"({"GAmount": "70", "OwnedSkin": 3})"));
    struct stat second {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &second), 0);
    EXPECT_NE(second.st_ino, first.st_ino);

    // A batch left without Commit commits; one that changed nothing writes nothing.
    {
        PreferenceBatch batch(prefs);
        prefs.SetInt("OwnedSkin", 4);
    }
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("OwnedSkin"), 4);
    struct stat third {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &third), 0);
    {
        PreferenceBatch batch(prefs);
        prefs.SetInt("OwnedSkin", 4);
        EXPECT_TRUE(Succeeded(batch.Commit()));
    }
    struct stat fourth {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &fourth), 0);
    EXPECT_EQ(fourth.st_ino, third.st_ino);

    // After a batch, single changes are saved at once again.
    prefs.SetInt("OwnedSkin", 5);
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("OwnedSkin"), 5);
}

TEST(FilePreferences, FailedBatchSaysSoAndLeavesTheOldFile) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetString("GAmount", "200");
    const std::string old = ReadFile(dir / "prefs.json");
    std::filesystem::create_directory(dir / "prefs.json.tmp");  // the temporary file cannot be created
    LogCapture log;
    PreferenceBatch batch(prefs);
    prefs.SetString("GAmount", "80");
    prefs.SetInt("OwnedSkin", 3);
    const Result<> saved = batch.Commit();
    ASSERT_FALSE(saved.Ok());
    EXPECT_NE(saved.Message().find("prefs.json.tmp"), std::string::npos) << saved.Message();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(ReadFile(dir / "prefs.json"), old);
    EXPECT_EQ(prefs.GetString("GAmount"), "80");
}

TEST(FilePreferences, LeftoverTemporaryFileIsIgnored) {
    ScratchDir dir;
    WriteFile(dir / "prefs.json", R"({"CurrentLevelNumber": 8})");
    WriteFile(dir / "prefs.json.tmp", R"({"CurrentLevelNumber": 9, "half-writ)");  // from a killed run
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 8);
    EXPECT_TRUE(log.lines.empty());
    prefs.SetInt("CurrentLevelNumber", 10);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber"), 10);
}

// A process killed at random moments while it saves: the file on disk is always a whole
// version, old or new, never a torn one.
TEST(FilePreferences, KillDuringSavesLeavesAWholeFile) {
    ScratchDir dir;
    const std::string padding(256 * 1024, 'x');  // big enough that one save takes many writes
    int tornOrBad = 0;
    int sawAVersion = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::filesystem::remove(dir / "prefs.json");
        std::filesystem::remove(dir / "prefs.json.tmp");
        // The child says when its first whole version is on disk, so the kill always lands
        // among later saves however slow the machine is (a sanitizer build under load).
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            FilePreferences prefs(dir.path());
            prefs.SetString("padding", padding);
            prefs.SetInt("counter", 1);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (int i = 2;; ++i) prefs.SetInt("counter", i);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool childSaved = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(500 + 700 * attempt);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(childSaved);

        LogCapture log;
        FilePreferences prefs(dir.path());
        if (!log.lines.empty() || prefs.GetString("padding") != padding) ++tornOrBad;
        if (prefs.GetInt("counter", 0) > 1) ++sawAVersion;
    }
    EXPECT_EQ(tornOrBad, 0);
    EXPECT_GT(sawAVersion, 0);  // the kills did land among later saves
}

TEST(FilePreferences, UnusableDataFolderNeverStopsTheGame) {
    ScratchDir dir;
    WriteFile(dir / "not-a-folder", "x");
    LogCapture log;
    FilePreferences prefs(dir / "not-a-folder");
    prefs.SetInt("CurrentLevelNumber", 2);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 2);
    ASSERT_GE(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not-a-folder"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace lf
