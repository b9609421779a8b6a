// --frame-log: the file's lines, files that cannot be written, and a log of a real window.
#include "app/frame_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/xvfb.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;

// Drives the frame log in two ways: directly, through opening, writing and closing, and through
// the game's command line. Each test works in a scratch folder that the fixture makes and removes,
// and reads the results back as whole text with ReadAll, which gives an empty string for a file
// that cannot be opened. The direct tests pin the exact bytes and messages, while the command line
// test checks the exit status and the sequence of frame numbers.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FrameLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("lashfall_frame_log_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FrameLogTest, HeaderThenOneLineAFrame) {
    // The old text is longer than the new log, so a file that was overwritten without being
    // truncated would show leftovers in the comparison.
    std::ofstream(dir / "old.csv") << "an older log, longer than the new one\n\n\n\n";
    FrameLog log;
    std::string error;
    ASSERT_TRUE(log.Open((dir / "old.csv").string(), error)) << error;
    log.Write(1, 16.6667, 4.25);
    // Values are rounded to three decimals, so 131.0004 is expected as 131.000.
    log.Write(2, 133.5, 131.0004);
    ASSERT_TRUE(log.Close(error)) << error;
    EXPECT_EQ(ReadAll(dir / "old.csv"), "frame,ms,work_ms\n1,16.667,4.250\n2,133.500,131.000\n");
}

TEST_F(FrameLogTest, FilesThatCannotBeWrittenSayWhichAndWhy) {
    fs::create_directories(dir / "folder");
    struct Case {
        fs::path path;
        const char* reason;
    };
    for (const Case& c : {Case{dir / "folder", "Is a directory"}, Case{dir / "missing" / "f.csv", "No such file or directory"}}) {
        FrameLog log;
        std::string error;
        EXPECT_FALSE(log.Open(c.path.string(), error));
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(error, "cannot write '" + c.path.string() + "': " + c.reason);
    }
}

TEST_F(FrameLogTest, AWriteThatFailsLaterIsReportedAtClose) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    FrameLog log;
    std::string error;
    ASSERT_TRUE(log.Open("/dev/full", error)) << error;
    // Each line is at least 15 bytes, so over 150,000 bytes are written and the device's refusal
    // comes up before Close.
    for (int i = 0; i < 10000; ++i) log.Write(i, 16.7, 4);  // past stdio's buffer
    EXPECT_FALSE(log.Close(error));
    EXPECT_NE(error.find("writing '/dev/full' failed"), std::string::npos) << error;
}

// The command line: an unwritable log stops the game before a window opens, with status 2
// (no display needed); in a window, every frame of play has its line.
TEST_F(FrameLogTest, TheGameRefusesAnUnwritableLogAndLogsEveryWindowedFrame) {
    // The log path is the scratch folder itself, which exists but cannot be opened as a file.
    const std::string refused = std::string(LASHFALL_BINARY) + " --frames 5 --data-dir " + (dir / "data").string() + " --frame-log " +
                                dir.string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(refused.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadAll(dir / "err.txt"), "lashfall: --frame-log: cannot write '" + dir.string() + "': Is a directory\n");

    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path log = dir / "frames.csv";
    const std::string played = std::string(kXvfbRun) + " -s '-screen 0 604x1024x24' env SDL_AUDIODRIVER=dummy " + LASHFALL_BINARY +
                               " --scene 1 --frames 40 --fps --seed 3 --data-dir " + (dir / "data").string() + " --frame-log " +
                               log.string() + " >" + (dir / "run.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(played.c_str()), 0) << ReadAll(dir / "run.txt");
    std::istringstream lines(ReadAll(log));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frame,ms,work_ms");
    long long expected = 1;
    for (; std::getline(lines, line); ++expected) {
        long long frame = 0;
        double ms = 0, work = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lld,%lf,%lf", &frame, &ms, &work), 3) << line;
        EXPECT_EQ(frame, expected);
        EXPECT_GT(work, 0);
        // Both figures were rounded to three decimals, each by up to 0.0005, hence the tolerance
        // of 0.001.
        EXPECT_GE(ms + 1e-3, work) << line;  // the cap's wait only adds
    }
    // The counter starts at 1 and moves on once per line, so 40 frames leave it at 41.
    EXPECT_EQ(expected, 41);
}

}  // namespace
}  // namespace lf::test
