// The end of a level killed in the middle: the real game (the bot winning level 1 from the
// loader, on a store on disk) is SIGKILLed at moments picked around its saves: as the reward
// panel's save begins or just after it, as the claim's save begins or just after it, and so on.
// After every kill the store is one state the game could have been in: before the win, after
// the panel started (the next level and its number saved, the reward not yet paid), or after
// the claim. Never the scene one ahead of the number, never a level or gems lost.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "flow/preference_keys.h"
#include "platform/services/file_preferences.h"
#include "platform/services/kept_aside.h"
#include "support/child_kill.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStartGems = 1000;
constexpr int kRuns = 60;

struct Progress {
    int level = 0;
    int scene = 0;
    int gems = 0;
    bool operator==(const Progress&) const = default;
};

std::string Describe(const Progress& p) {
    return "level " + std::to_string(p.level) + ", scene " + std::to_string(p.scene) + ", " + std::to_string(p.gems) +
           " gems";
}

Progress ReadProgress(const fs::path& dir) {
    FilePreferences prefs(dir);
    return {prefs.GetInt(prefs::kCurrentLevelNumber, -1), prefs.GetInt(prefs::kCurrentSceneIndex, -1),
            prefs.GetInt(prefs::kGemAmount, -1)};
}

// A player on level 1 with some gems, as a fresh folder.
void StartOnLevelOne(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    FilePreferences prefs(dir);
    PreferenceBatch batch(prefs);
    prefs.SetInt(prefs::kCurrentSceneIndex, 1);
    prefs.SetInt(prefs::kCurrentLevelNumber, 1);
    prefs.SetString(prefs::kGemAmount, std::to_string(kStartGems));
    ASSERT_TRUE(batch.Commit());
}

// The game from the loader scene, as a player starts it: the bot wins level 1 at about 17 s,
// claims, and plays on into level 2 until the time is up.
std::vector<std::string> Game(const fs::path& dir) {
    return {LASHFALL_BINARY, "--headless", "--bot",      "--no-shopping", "--seed", "3",
            "--seconds",     "26",         "--data-dir", dir.string()};
}

// Saves of the store as inotify sees them: a temporary file made (a save begins) and a file
// renamed to prefs.json (a save is in place).
class SaveWatch {
public:
    explicit SaveWatch(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~SaveWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    // Waits for the `count`-th save event (1, 2, ...); false when `child` ends first.
    bool WaitFor(int count, pid_t child) {
        while (seen_ < count) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) == 0) {
                siginfo_t info{};
                if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                    info.si_pid != 0)
                    return false;  // it ended (and is left for the caller to reap)
                continue;
            }
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = e->len ? e->name : "";
                if (name.starts_with("prefs.json") && (name.ends_with(".tmp") || name == "prefs.json")) ++seen_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return true;
    }
    int Seen() const { return seen_; }

private:
    int fd_;
    int seen_ = 0;
};

bool TemporaryLeft(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().ends_with(".tmp")) return true;
    return false;
}

TEST(EndOfLevelKill, AfterAKillAtAnyMomentOfTheEndTheStoreIsOneStateTheGameWasIn) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("end_of_level_kill_" + std::to_string(getpid()));
    const Progress before{1, 1, kStartGems};
    const Progress panel{2, 2, kStartGems};

    // One run to the end: the claim's reward and how many save events the run makes.
    StartOnLevelOne(dir);
    int events = 0;
    {
        SaveWatch watch(dir);
        ASSERT_TRUE(watch.Ok());
        const ChildEnd end =
            RunChildUntilKilled([&] { ExecQuietly(Game(dir)); }, [&](pid_t child) { watch.WaitFor(1000, child); });
        ASSERT_TRUE(end.finished) << "the game failed";
        events = watch.Seen();
    }
    const Progress claimed = ReadProgress(dir);
    ASSERT_EQ(claimed.level, 2);
    ASSERT_EQ(claimed.scene, 2);
    ASSERT_GT(claimed.gems, kStartGems) << "the bot claimed the reward";
    ASSERT_GE(events, 4) << "the panel's save and the claim's, each begun and in place";

    std::mt19937 random(18);
    int seen[3] = {0, 0, 0};  // before, panel, claimed
    int midSave = 0;
    for (int run = 0; run < kRuns; ++run) {
        StartOnLevelOne(dir);
        SaveWatch watch(dir);
        ASSERT_TRUE(watch.Ok());
        // A save event of the run, then up to 2 ms more: as a save begins, while it is written,
        // just after it is in place.
        const int event = std::uniform_int_distribution<int>(1, events)(random);
        const int delayUs = std::uniform_int_distribution<int>(0, 2000)(random);
        const ChildEnd end = RunChildUntilKilled([&] { ExecQuietly(Game(dir)); },
                                                 [&](pid_t child) {
                                                     if (watch.WaitFor(event, child) && delayUs)
                                                         usleep(static_cast<useconds_t>(delayUs));
                                                 });
        if (!end.killed) {
            ASSERT_TRUE(end.finished) << "run " << run << ": the game failed";
        }
        midSave += TemporaryLeft(dir) ? 1 : 0;

        const Progress after = ReadProgress(dir);
        ASSERT_FALSE(fs::exists(KeptAsideName(dir / "prefs.json", 1))) << "run " << run << ": the store was torn";
        const int state = after == before ? 0 : after == panel ? 1 : after == claimed ? 2 : -1;
        ASSERT_NE(state, -1) << "run " << run << " (event " << event << " + " << delayUs << " us): " << Describe(after)
                             << "; the game was never in that state";
        ++seen[state];
    }
    std::printf(
        "[ figures  ] %d kills: %d before the win, %d after the panel's save, %d after the claim; "
        "%d in the middle of a save\n",
        kRuns, seen[0], seen[1], seen[2], midSave);
    // Each state is reached: the kills fell on both sides of both saves.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lf::test
