#include "platform/services/file_preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "platform/services/atomic_file.h"
#include "platform/services/kept_aside.h"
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
        // The two ends of the int range must come back exactly.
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
    // A stored empty string is a value, so the default must not replace it.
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
    // The first object is still alive here, so the value must already have been on disk when
    // SetInt returned.
    EXPECT_EQ(FilePreferences(nested).GetInt("CurrentLevelNumber", 1), 2);
}

TEST(FilePreferences, MissingOrEmptyFileMeansDefaultsQuietly) {
    // The cast gives the list a single element type; a bare nullptr next to string literals would
    // not compile.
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
        {"{\"CurrentLevelNumber\": 4,", "is unreadable: syntax error: parse error at line 1, column 26"},
        {"level=4", "is unreadable: not JSON: it begins with \"level=4\""},
        {"\x89PNG\r\n\x1a\n\x00\x00"s, "not JSON: it begins with \"\\x89PNG\\x0D\\x0A\\x1A\\x0A\\x00\\x00\""},
        {"{\"CurrentLevelNumber\": 4} trailing", "is unreadable: syntax error"},
        {"[1, 2]", "array, not a JSON object"},
        {"\"CurrentLevelNumber\"", "string, not a JSON object"},
        {"42", "not a JSON object"},
        // Files that once stopped the game at every start, or could have:
        {"{\"CurrentLevelNumber\": 4, \"GAmount\": 1e999}", "line 1: number too large: 1e999"},
        {"{\"GAmount\": \"12\xff\"}",
         "syntax error: parse error at line 1, column 16: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"12\\xFF'"},
        {"{\"GAmount\": \"\\ud800\"}", "is unreadable: syntax error"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 8 levels"},
        {"{\"CurrentLevelNumber\": 4}" + std::string(1u << 20, ' '), "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        ScratchDir dir;
        const std::string& bytes = c.bytes;
        WriteFile(dir / "prefs.json", bytes);
        LogCapture log;
        FilePreferences prefs(dir.path());

        // Nothing of a file that cannot be read as a whole is trusted.
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
        EXPECT_FALSE(prefs.HasKey("GAmount"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.levels[0], LogLevel::Error);
        EXPECT_NE(log.lines[0].find((dir / "prefs.json").string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.problem), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("prefs.json.bad"), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find('\xff'), std::string::npos) << "raw bytes of the file on the log";

        // Play goes on: the next change writes a fresh file and leaves the bad one alone.
        prefs.SetInt("CurrentLevelNumber", 2);
        EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber", 1), 2);
        EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
    }
}

// Values whose meaning is plain are read as that meaning, quietly: the game's own keys may have
// been written by hand or by another build.
TEST(FilePreferences, AValueOfAnotherFormIsReadWhereItsMeaningIsPlain) {
    struct Case {
        const char* value;  // JSON of the stored value
        int asInt;          // GetInt with the default -1
        const char* asText;
    };
    const Case cases[] = {
        {"500", 500, "500"},
        {"\"500\"", 500, "500"},
        {"\"+500\"", 500, "+500"},
        {"\" 500\"", 500, " 500"},
        {"\"500 \"", 500, "500 "},
        {"\"500.0\"", 500, "500.0"},
        {"500.0", 500, "500"},
        {"5e2", 500, "500"},
        {"-20", -20, "-20"},
        {"\"-20\"", -20, "-20"},
        {"-0.0", 0, "0"},
        {"\"2147483647\"", INT_MAX, "2147483647"},
        {"\"-2147483648\"", INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScratchDir dir;
        WriteFile(dir / "prefs.json", std::string("{\"CurrentLevelNumber\": ") + c.value + "}");
        LogCapture log;
        FilePreferences prefs(dir.path());
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", -1), c.asInt);
        EXPECT_EQ(prefs.GetString("CurrentLevelNumber", "none"), c.asText);
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bad"));
    }
}

// A value that can be no preference is dropped, but the player's level and gems are not
// thrown away with it: the file is copied aside whole and the rest is kept.
TEST(FilePreferences, ABadValueIsDroppedWithACopyAndTheOthersAreKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "\"Music\" (1.5) is not a whole number"},
        {"true", "\"Music\" is boolean"},
        {"null", "\"Music\" is null"},
        {"[150]", "\"Music\" is array"},
        {"{\"v\": 1}", "\"Music\" is object"},
        {"18446744073709551615", "\"Music\" (18446744073709551615) is too large"},
        {"1e300", "\"Music\" (1e+300) is not a whole number"},
    };
    for (const auto& [value, problem] : cases) {
        SCOPED_TRACE(value);
        ScratchDir dir;
        const std::string bytes = std::string(R"({"CurrentLevelNumber": 4, "GAmount": "150", "Music": )") + value + "}";
        WriteFile(dir / "prefs.json", bytes);
        LogCapture log;
        FilePreferences prefs(dir.path());
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 4);
        EXPECT_EQ(prefs.GetString("GAmount", "0"), "150");
        EXPECT_FALSE(prefs.HasKey("Music"));
        EXPECT_EQ(ReadFile(dir / "prefs.json"), bytes) << "nothing is written until something changes";
        EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(problem), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("prefs.json.bad"), std::string::npos) << log.lines[0];

        prefs.SetInt("CurrentLevelNumber", 5);
        FilePreferences reloaded(dir.path());
        EXPECT_EQ(reloaded.GetInt("CurrentLevelNumber"), 5);
        EXPECT_EQ(reloaded.GetString("GAmount"), "150");
        EXPECT_FALSE(reloaded.HasKey("Music"));
        EXPECT_EQ(log.lines.size(), 1u) << "the rewritten file is sound";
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
    EXPECT_NE(log.lines[0].find("it is a folder"), std::string::npos) << log.lines[0];
    prefs.SetInt("CurrentLevelNumber", 5);
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber", 1), 5);
}

// A value read as a number that is none reads as the default; the file is copied aside once,
// however many such values it has, and each is reported once.
TEST(FilePreferences, ANumberThatIsNoneReadsTheDefaultAndKeepsACopy) {
    ScratchDir dir;
    const std::string bytes =
        R"({"GAmount": "lots", "CurrentLevelNumber": 5000000000, "small": -2147483649, "CurrentSceneIndex": 3, "name": "caf\u00e9"})";
    WriteFile(dir / "prefs.json", bytes);
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_TRUE(log.lines.empty()) << "nothing is wrong until a value is read as what it is not";
    EXPECT_EQ(prefs.GetInt("CurrentSceneIndex", 1), 3);
    EXPECT_EQ(prefs.GetInt("GAmount", 0), 0);
    EXPECT_EQ(prefs.GetInt("GAmount", 0), 0);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 1);
    EXPECT_EQ(prefs.GetInt("small", -1), -1);
    EXPECT_EQ(prefs.GetInt("name", 7), 7);
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_NE(log.lines[0].find("\"GAmount\" (\"lots\") is not a whole number"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("kept a copy of the file as " + (dir / "prefs.json.bad").string()), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("\"CurrentLevelNumber\" (5000000000) is outside the 32-bit range"), std::string::npos)
        << log.lines[1];
    EXPECT_NE(log.lines[3].find("\"name\" (\"caf\xc3\xa9\")"), std::string::npos) << log.lines[3];
    EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bad.2"));

    // The values stay as they were until the game writes them: another build may read them.
    EXPECT_EQ(prefs.GetString("GAmount"), "lots");
    prefs.SetInt("CurrentSceneIndex", 4);
    nlohmann::json file = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(file["CurrentLevelNumber"], 5000000000LL);
    EXPECT_EQ(file["small"], -2147483649LL);
    EXPECT_EQ(file["GAmount"], "lots");

    // Values this run stored are its own: reading them back is no incident of the file's.
    prefs.SetString("GAmount", "none");
    EXPECT_EQ(prefs.GetInt("GAmount", -1), -1);
    EXPECT_EQ(log.lines.size(), 4u);

    // The next launch meets the same values: the copy it would keep is the one already kept.
    LogCapture again;
    FilePreferences relaunched(dir.path());
    EXPECT_EQ(relaunched.GetInt("CurrentLevelNumber", 1), 1);
    ASSERT_EQ(again.lines.size(), 1u);
    EXPECT_NE(again.lines[0].find("prefs.json.bad.2"), std::string::npos) << "a copy of the file as it is now";
    LogCapture third;
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber", 1), 1);
    EXPECT_NE(third.lines.at(0).find("prefs.json.bad.2"), std::string::npos) << third.lines[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bad.3"));
}

// Every incident keeps its own copy: a later one never replaces an earlier one.
TEST(FilePreferences, EveryBadFileKeepsItsOwnCopy) {
    ScratchDir dir;
    const std::string first = "not json";
    const std::string second = R"({"CurrentLevelNumber": 6, "Music": true})";
    const std::string third = "[]";
    LogCapture log;
    WriteFile(dir / "prefs.json", first);
    FilePreferences{dir.path()}.SetInt("CurrentLevelNumber", 2);
    WriteFile(dir / "prefs.json", second);
    {
        FilePreferences prefs(dir.path());
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 6);
    }
    WriteFile(dir / "prefs.json", third);
    FilePreferences prefs(dir.path());
    EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), first);
    EXPECT_EQ(ReadFile(dir / "prefs.json.bad.2"), second);
    EXPECT_EQ(ReadFile(dir / "prefs.json.bad.3"), third);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[2].find("kept it as " + (dir / "prefs.json.bad.3").string()), std::string::npos)
        << log.lines[2];
}

// When the bad file cannot be kept aside, it stays the only copy of the player's progress:
// this run plays from what could be read and writes nothing over it.
TEST(FilePreferences, ABadFileThatCannotBeKeptAsideIsNeverOverwritten) {
    for (const std::string& bytes :
         {std::string("not json"), std::string(R"({"CurrentLevelNumber": 6, "Music": true})"),
          std::string(R"({"CurrentLevelNumber": 6, "GAmount": "lots"})")}) {
        SCOPED_TRACE(bytes);
        ScratchDir dir;
        for (int n = 1; n <= kMaxKeptAsideCopies; ++n)
            std::filesystem::create_directory(KeptAsideName(dir / "prefs.json", n));
        WriteFile(dir / "prefs.json", bytes);
        LogCapture log;
        FilePreferences prefs(dir.path());
        (void)prefs.GetInt("GAmount", 0);
        EXPECT_FALSE(prefs.Saving());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("saving nothing this run"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("already 1000 copies kept aside"), std::string::npos) << log.lines[0];
        prefs.SetInt("CurrentLevelNumber", 7);
        prefs.SetString("GAmount", "50");
        EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 7) << "the running game keeps its values";
        EXPECT_EQ(ReadFile(dir / "prefs.json"), bytes);
        EXPECT_EQ(log.lines.size(), 2u) << "a refused save is reported once";
    }
}

TEST(FilePreferences, TextThatIsNotUtf8IsStoredWithoutBreakingTheFile) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetString("name", "caf\xe9");  // Latin-1, not UTF-8
    // A second save after the bad text shows that it does not block later writes.
    prefs.SetInt("CurrentLevelNumber", 3);
    LogCapture log;
    FilePreferences reloaded(dir.path());
    EXPECT_TRUE(log.lines.empty());
    // The three bytes are U+FFFD, the Unicode replacement character, in UTF-8: the lone \xe9
    // became one such character and "caf" was kept.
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
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(dir / "prefs.json")));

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

    const auto tmp = TemporaryPathFor(dir / "prefs.json");
    std::filesystem::create_directories(tmp / "full");  // the temporary file cannot be created
    LogCapture log;
    prefs.SetInt("CurrentLevelNumber", 5);
    EXPECT_EQ(ReadFile(dir / "prefs.json"), old);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 5);  // the running game keeps the new value
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(tmp.string()), std::string::npos) << log.lines[0];

    std::filesystem::remove_all(tmp);
    prefs.SetInt("CurrentLevelNumber", 6);
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber"), 6);
}

// The store never writes a file that the next start would refuse to read (and so move aside
// with the level and the gems in it): a save past the reader's 1 MB is refused whole.
TEST(FilePreferences, ASaveTooLargeToReadBackKeepsTheOldFile) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetInt("CurrentLevelNumber", 4);
    const std::string old = ReadFile(dir / "prefs.json");
    LogCapture log;
    prefs.SetString("Name", std::string(1u << 20, 'x'));
    EXPECT_TRUE(ReadFile(dir / "prefs.json") == old) << "the old file stays";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("more than the 1 MB a start reads"), std::string::npos) << log.lines[0];
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber"), 4) << "the progress survives a restart";

    // Just under the limit is saved and read back.
    prefs.SetString("Name", std::string((1u << 20) - 100, 'x'));
    const FilePreferences again(dir.path());
    EXPECT_EQ(again.GetString("Name").size(), (1u << 20) - 100);
    EXPECT_EQ(again.GetInt("CurrentLevelNumber"), 4);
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
    const auto tmp = TemporaryPathFor(dir / "prefs.json");
    std::filesystem::create_directories(tmp / "full");  // the temporary file cannot be created
    LogCapture log;
    PreferenceBatch batch(prefs);
    prefs.SetString("GAmount", "80");
    prefs.SetInt("OwnedSkin", 3);
    const Result<> saved = batch.Commit();
    ASSERT_FALSE(saved.Ok());
    EXPECT_NE(saved.Message().find(tmp.string()), std::string::npos) << saved.Message();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(ReadFile(dir / "prefs.json"), old);
    EXPECT_EQ(prefs.GetString("GAmount"), "80");
}

// An undoable batch whose write fails puts back what the file holds, a key it added included,
// and writes nothing more; one inside another batch leaves the outcome to the outer one.
TEST(FilePreferences, AFailedUndoableBatchPutsTheValuesBack) {
    ScratchDir dir;
    FilePreferences prefs(dir.path());
    prefs.SetString("GAmount", "200");
    const std::string old = ReadFile(dir / "prefs.json");
    const auto tmp = TemporaryPathFor(dir / "prefs.json");
    std::filesystem::create_directories(tmp / "full");  // the temporary file cannot be created
    LogCapture log;
    {
        PreferenceBatch batch(prefs, PreferenceBatch::OnFailure::RestoreValues);
        prefs.SetString("GAmount", "80");
        prefs.SetInt("OwnedSkin", 3);
        EXPECT_FALSE(batch.Commit().Ok());
    }
    EXPECT_EQ(log.lines.size(), 1u);  // the one failed write, no second attempt
    EXPECT_EQ(ReadFile(dir / "prefs.json"), old);
    EXPECT_EQ(prefs.GetString("GAmount"), "200");
    EXPECT_FALSE(prefs.HasKey("OwnedSkin"));
    {
        PreferenceBatch outer(prefs);
        {
            PreferenceBatch inner(prefs, PreferenceBatch::OnFailure::RestoreValues);
            prefs.SetString("GAmount", "70");
            EXPECT_TRUE(inner.Commit().Ok());
        }
        EXPECT_FALSE(outer.Commit().Ok());
    }
    EXPECT_EQ(prefs.GetString("GAmount"), "70");  // the outer batch keeps its values, as a plain one does
}

TEST(FilePreferences, LeftoverTemporaryFilesAreIgnored) {
    ScratchDir dir;
    const auto ours = TemporaryPathFor(dir / "prefs.json");
    WriteFile(dir / "prefs.json", R"({"CurrentLevelNumber": 8})");
    WriteFile(ours, R"({"CurrentLevelNumber": 9, "half-writ)");        // a killed run that had our pid
    WriteFile(dir / "prefs.json.tmp", R"({"CurrentLevelNumber": 9)");  // an older build's name
    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 8);
    EXPECT_TRUE(log.lines.empty());
    prefs.SetInt("CurrentLevelNumber", 10);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(ours));
    EXPECT_EQ(FilePreferences(dir.path()).GetInt("CurrentLevelNumber"), 10);
}

// A run killed in the middle of a save leaves its temporary file; the next start removes
// such leftovers of gone processes, and nothing else.
TEST(FilePreferences, TemporariesOfKilledRunsAreRemovedAtStartAndNothingElse) {
    ScratchDir dir;
    ScratchDir elsewhere;
    // The pid of a process that has ended: it names no process for the moments this test runs.
    const auto gonePid = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        EXPECT_GT(child, 0);
        EXPECT_EQ(::waitpid(child, nullptr, 0), child);
        return std::to_string(child);
    };
    const std::string dead = gonePid();
    const std::string live = std::to_string(::getppid());
    WriteFile(dir / "prefs.json", R"({"CurrentLevelNumber": 8})");
    WriteFile(dir / ("prefs.json." + dead + ".tmp"), R"({"CurrentLevelNumber": 9, "half)");
    const std::vector<std::string> kept = {
        "prefs.json." + live + ".tmp",                             // another game, still saving
        TemporaryPathFor(dir / "prefs.json").filename().string(),  // our own: the next save replaces it
        "prefs.json.0" + dead + ".tmp",                            // not a name a pid makes
        "prefs.json.+" + dead + ".tmp",
        "prefs.json." + dead + "x.tmp",
        "prefs.json.tmp",
        "prefs.json..tmp",
        "other.json." + dead + ".tmp",
        "prefs.json." + dead + ".tmp.bad",
        "prefs.json.bad",
    };
    for (const std::string& name : kept) WriteFile(dir / name, "x");
    // Of a gone pid but no regular file: a link (its target must survive) and a folder.
    WriteFile(elsewhere / "victim.txt", "precious");
    const auto link = dir / ("prefs.json." + gonePid() + ".tmp");
    const auto folder = dir / ("prefs.json." + gonePid() + ".tmp");
    std::filesystem::create_symlink(elsewhere / "victim.txt", link);
    std::filesystem::create_directory(folder);

    LogCapture log;
    FilePreferences prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber"), 8);
    EXPECT_FALSE(std::filesystem::exists(dir / ("prefs.json." + dead + ".tmp")));
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(elsewhere / "victim.txt"), "precious");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.levels[0], LogLevel::Info);
    EXPECT_NE(log.lines[0].find("removed 1 temporary file of " + (dir / "prefs.json").string()), std::string::npos)
        << log.lines[0];
}

// A link planted at the temporary name (or at the file itself) must not make a save write
// outside the data folder: the link is replaced, what it points to is left alone.
TEST(FilePreferences, APlantedLinkIsNeverWrittenThrough) {
    ScratchDir dir;
    ScratchDir elsewhere;
    const auto victim = elsewhere / "victim.txt";
    WriteFile(victim, "precious");
    std::filesystem::create_directory(dir / "data");
    const auto file = dir / "data" / "prefs.json";
    std::filesystem::create_symlink(victim, TemporaryPathFor(file));
    {
        LogCapture log;
        FilePreferences prefs(dir / "data");
        prefs.SetInt("CurrentLevelNumber", 3);
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TemporaryPathFor(file))));
    EXPECT_EQ(FilePreferences(dir / "data").GetInt("CurrentLevelNumber"), 3);

    // A named pipe under the temporary name neither blocks nor fails the save.
    ASSERT_EQ(::mkfifo(TemporaryPathFor(file).c_str(), 0644), 0);
    FilePreferences prefs(dir / "data");
    prefs.SetInt("CurrentLevelNumber", 4);
    EXPECT_EQ(FilePreferences(dir / "data").GetInt("CurrentLevelNumber"), 4);
}

// Two games on one data folder each save without failing the other's saves.
TEST(FilePreferences, TwoGamesOnOneFolderDoNotFailEachOthersSaves) {
    ScratchDir dir;
    const auto countFailures = [&](const char* key) {
        FilePreferences prefs(dir.path());
        int failures = 0;
        for (int i = 1; i <= 400; ++i) {
            PreferenceBatch batch(prefs);
            prefs.SetInt(key, i);
            if (!batch.Commit().Ok()) ++failures;
        }
        return failures;
    };
    LogCapture log;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(std::min(countFailures("child"), 100));
    const int parentFailures = countFailures("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(parentFailures, 0);
    // Whoever saved last wrote a whole file.
    LogCapture reading;
    FilePreferences prefs(dir.path());
    EXPECT_TRUE(reading.lines.empty());
    EXPECT_TRUE(prefs.GetInt("parent") == 400 || prefs.GetInt("child") == 400);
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
        std::filesystem::remove(TemporaryPathFor(dir / "prefs.json"));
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
        const bool incident =
            std::any_of(log.levels.begin(), log.levels.end(), [](LogLevel l) { return l >= LogLevel::Warning; });
        if (incident || prefs.GetString("padding") != padding) ++tornOrBad;
        if (prefs.GetInt("counter", 0) > 1) ++sawAVersion;
        // What the killed save left is cleared away by the next start.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "attempt " << attempt;
    }
    EXPECT_EQ(tornOrBad, 0);
    EXPECT_GT(sawAVersion, 0);  // the kills did land among later saves
}

TEST(FilePreferences, UnusableDataFolderNeverStopsTheGame) {
    ScratchDir dir;
    // A plain file stands where the folder should be, so nothing can be created beneath it,
    // whatever rights the user has.
    WriteFile(dir / "not-a-folder", "x");
    LogCapture log;
    FilePreferences prefs(dir / "not-a-folder");
    prefs.SetInt("CurrentLevelNumber", 2);
    EXPECT_EQ(prefs.GetInt("CurrentLevelNumber", 1), 2);
    // At least one, because both the constructor and the failed save may log.
    ASSERT_GE(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not-a-folder"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace lf
