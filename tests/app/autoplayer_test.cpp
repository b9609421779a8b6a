// The autoplayer in whole headless runs of the game from an empty data folder: it wins the
// first level, goes on through the reward panel, and its results agree with the analytics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/autoplayer.h"
#include "app/game_runner.h"
#include "flow/game_manager.h"
#include "platform/core/world.h"
#include "shop/shop.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

class AutoplayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lashfall_bot_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Count(const std::string& event) {
        std::ifstream in(dir / "analytics.ndjson");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find("\"" + event + "\"") != std::string::npos;
        return n;
    }
    // A headless bot run of `seconds` from an empty data folder.
    Options BotRun(std::uint64_t seed, double seconds) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Options o;
        o.headless = true;
        o.bot = true;
        o.seed = seed;
        o.seconds = seconds;
        o.dataDir = dir.string();
        return o;
    }
    fs::path dir;
};

TEST_F(AutoplayerRun, WinsTheFirstLevelAndPlaysOnThroughTheRewardPanel) {
    for (std::uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        GameRunner game(BotRun(seed, 60));
        ASSERT_EQ(game.Start(), 0) << game.Error();
        ASSERT_EQ(game.Run(), 0) << game.Error();
        const auto& results = game.Bot()->Results();
        ASSERT_FALSE(results.empty());
        int wins = 0, fails = 0;
        for (const auto& r : results) {
            EXPECT_GT(r.seconds, 3.0) << "a level lasts at least until its panel";
            (r.won ? wins : fails) += 1;
        }
        EXPECT_GE(wins, 1);
        EXPECT_EQ(results.front().level, 1);
        // Every outcome it saw is one the game reported; the run may end between a report and
        // its panel (a fall is reported at once, its panel shows 2 s later).
        EXPECT_GE(Count("level_completed"), wins);
        EXPECT_LE(Count("level_completed"), wins + 1);
        EXPECT_GE(Count("level_failed"), fails);
        EXPECT_LE(Count("level_failed"), fails + 1);
        // A claim took it on: the next level started.
        EXPECT_GE(Count("level_started"), static_cast<int>(results.size()));
    }
}

TEST_F(AutoplayerRun, ARunOfSeveralLevelsRecordsOneResultEachAndStopsAfterTheAskedNumber) {
    Options o = BotRun(5, 400);
    o.levels = 3;
    GameRunner game(o);
    ASSERT_EQ(game.Start(), 0) << game.Error();
    ASSERT_EQ(game.Run(), 0) << game.Error();
    const auto& results = game.Bot()->Results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_LT(game.world().clock().time, 390) << "it played on to the time limit";
    // One result for each level the game started, and it quit on the third one's panel,
    // before a claim could start a fourth.
    EXPECT_EQ(Count("level_started"), 3);
    EXPECT_EQ(Count("level_completed") + Count("level_failed"), 3);
    EXPECT_EQ(results[0].level, 1);
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i].level, results[i - 1].level + (results[i - 1].won ? 1 : 0)) << i;
}

// A boss of each mover, beside an opponent: the autoplayer takes it for an opponent and wins.
TEST_F(AutoplayerRun, BeatsABossOfEitherMover) {
    for (int scene : {1, 2}) {
        int wins = 0;
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << "scene " << scene << ", seed " << seed);
            Options o = BotRun(seed, 40);
            o.scene = scene;
            o.buildFile = (fs::path(LASHFALL_SOURCE_ASSETS) / "boss_test_build.json").string();
            GameRunner game(o);
            ASSERT_EQ(game.Start(), 0) << game.Error();
            ASSERT_EQ(game.Run(), 0) << game.Error();
            const auto& results = game.Bot()->Results();
            ASSERT_FALSE(results.empty()) << "the level never ended";
            wins += results.front().won;
        }
        EXPECT_GE(wins, 2) << "scene " << scene;
    }
}

// Level 1 with a weak bomb going off beside each opponent as the level opens: both are knocked
// out where they stand and leave the roster. The bot still finds them on the arena and hurls
// them off, so the level ends.
TEST_F(AutoplayerRun, HurlsOffOpponentsABlastKnockedOutSoTheLevelEnds) {
    const fs::path assets = fs::path(LASHFALL_TEST_DATA) / ".." / ".." / "assets";
    nlohmann::json level;
    std::ifstream(assets / "scenes" / "level1.json") >> level;
    for (const nlohmann::json& o : nlohmann::json(level["objects"]))
        if (o["name"] == "OpponentManager")
            for (const nlohmann::json& fighter : o["children"]) {
                if (fighter["name"] == "Player") continue;
                const nlohmann::json& at = fighter["position"];
                level["objects"].push_back(
                    {{"name", "Bomb" + fighter["name"].get<std::string>()},
                     {"template", "bomb"},
                     {"position", {at[0].get<float>() + 0.8f, 1.2f, at[2]}},
                     {"overrides",
                      {{"GrabPoint/BlastTrigger",
                        {{"components",
                          nlohmann::json::array({{{"type", "SphereCollider"}, {"enabled", true}},
                                                 {{"type", "Explosion"}, {"fields", {{"power", 10}}}}})}}}}}});
            }
    int ended = 0;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Options o = BotRun(seed, 50);
        // BotRun empties the folder: write the level again.
        std::ofstream(dir / "ko.json") << level.dump();
        std::ofstream(dir / "build.json")
            << nlohmann::json::array({fs::absolute(assets / "scenes" / "loader.json").string(), "ko.json"}).dump();
        o.buildFile = (dir / "build.json").string();
        o.scene = 1;
        GameRunner game(o);
        ASSERT_EQ(game.Start(), 0) << game.Error();
        ASSERT_EQ(game.Run(), 0) << game.Error();
        ended += game.Bot()->Results().empty() ? 0 : 1;
    }
    EXPECT_EQ(ended, 3);
}

TEST_F(AutoplayerRun, BuysTheUpgradeAPlayerWouldBeforeTheLevelStartsAndKeepsGemsWithoutShopping) {
    // Level 2. 680 gems: reach (150), reach (300), then with reach at 500 throw (200) is the
    // one worth it, leaving 30. 380 gems: reach (150), then it saves for reach at 300 rather
    // than spend on throw (200).
    struct Case {
        bool shopping;
        const char* stored;
        const char* gems;
        int reach, throwLevel;
    };
    for (const Case& c :
         {Case{true, "680", "30", 2, 1}, Case{true, "380", "230", 1, 0}, Case{false, "380", "380", 0, 0}}) {
        SCOPED_TRACE(c.stored);
        Options o = BotRun(3, 4);
        o.shopping = c.shopping;
        std::ofstream(dir / "prefs.json")
            << R"({"CurrentLevelNumber": 2, "CurrentSceneIndex": 2, "GAmount": ")" << c.stored << R"("})";
        GameRunner game(o);
        ASSERT_EQ(game.Start(), 0) << game.Error();
        ASSERT_EQ(game.Run(), 0) << game.Error();
        const nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
        EXPECT_EQ(prefs.value("GAmount", ""), c.gems);
        EXPECT_EQ(prefs.value("WhipReachLevel", 0), c.reach);
        EXPECT_EQ(prefs.value("ThrowStrengthLevel", 0), c.throwLevel);
        EXPECT_EQ(prefs.value("PullStrengthLevel", 0), 0);
        EXPECT_TRUE(GameManager::Instance()->GameStarted()) << "and then it plays";
        EXPECT_EQ(Shop::Open(), nullptr) << "the shop is closed again";
    }
}

}  // namespace
}  // namespace lf
