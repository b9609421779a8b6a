// Purchases killed in the middle: a child process buys upgrade levels and looks from a real
// store on disk while the test kills it at random moments. After every kill the store holds a
// state the game could have been in: gems gone always with what they bought, never without.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "flow/game_manager.h"
#include "flow/preference_keys.h"
#include "platform/core/world.h"
#include "platform/services/file_preferences.h"
#include "platform/services/kept_aside.h"
#include "shop/fight_upgrade.h"
#include "shop/look.h"
#include "shop/owned_looks.h"
#include "support/child_kill.h"

namespace lf::test {
namespace {

constexpr int kStartGems = 100000;
constexpr int kLevelPrice = 3;
constexpr int kLevels = 150;
constexpr int kLookPrice = 7;
constexpr int kLooks = 30;

nlohmann::json ShopScene() {
    using nlohmann::json;
    json objects = json::array();
    objects.push_back({{"name", "GameManager"}, {"components", json::array({{{"type", "GameManager"}}})}});
    objects.push_back(
        {{"name", "Throw"},
         {"components",
          json::array(
              {{{"type", "FightUpgrade"},
                {"fields", {{"stat", "ThrowStrength"}, {"prices", std::vector<int>(kLevels, kLevelPrice)}}}}})}});
    for (int i = 0; i < kLooks; ++i)
        objects.push_back(
            {{"name", "Look" + std::to_string(i)},
             {"components",
              json::array(
                  {{{"type", "Look"}, {"fields", {{"id", "look_" + std::to_string(i)}, {"price", kLookPrice}}}}})}});
    return {{"name", "Shop"}, {"objects", objects}};
}

// The child: buys everything in turn, an upgrade level then a look, until killed or done. It
// writes a byte to `ready` once the shop is open, so the kill's delay counts from the first
// purchase however slowly a loaded machine starts the child.
[[noreturn]] void BuyUntilKilled(const std::filesystem::path& dir, int ready) {
    World world;
    world.SetPreferences(std::make_unique<FilePreferences>(dir));
    if (!world.LoadSceneJson(ShopScene(), "shop", 1).Ok()) _exit(3);
    world.Step(1.0f / 60);
    const char byte = 1;
    (void)!::write(ready, &byte, 1);
    FightUpgrade* upgrade = world.Find("Throw")->GetComponent<FightUpgrade>();
    for (int i = 0; i < kLevels || i < kLooks; ++i) {
        if (!upgrade->IsMaxed()) (void)upgrade->BuyNextLevel(upgrade->NextPrice());
        if (i < kLooks) {
            Look* look = world.Find("Look" + std::to_string(i))->GetComponent<Look>();
            if (!look->IsOwned()) (void)look->Buy();
        }
    }
    _exit(0);
}

TEST(PurchaseKill, AKillInTheMiddleOfAPurchaseLeavesTheOldStateOrTheNewNeverGemsGoneWithoutTheItem) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("purchase_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto reset = [&] {
        FilePreferences prefs(dir);
        PreferenceBatch batch(prefs);
        prefs.SetString(prefs::kGemAmount, std::to_string(kStartGems));
        prefs.SetInt(prefs::kCurrentLevelNumber, 12);
        prefs.DeleteKey(prefs::kThrowStrengthLevel);
        prefs.DeleteKey(prefs::kOwnedLooks);
        prefs.DeleteKey(prefs::kOutfitLook);
    };
    reset();
    std::mt19937 random(21);
    int killedMidway = 0;
    int bought = 0;  // purchases on disk over all runs
    for (int run = 0; run < 40; ++run) {
        const int delay = std::uniform_int_distribution<int>(500, 40000)(random);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const ChildEnd end = RunChildUntilKilled([&] { BuyUntilKilled(dir, ready[1]); },
                                                 [&](pid_t) {
                                                     ::close(ready[1]);
                                                     char byte = 0;
                                                     (void)!::read(ready[0], &byte, 1);  // 0 bytes: it ended first
                                                     usleep(delay);
                                                 });
        ::close(ready[0]);
        if (!end.killed) {
            ASSERT_TRUE(end.finished) << "the buyer failed";
        }

        FilePreferences prefs(dir);
        ASSERT_FALSE(std::filesystem::exists(KeptAsideName(prefs.FilePath(), 1)))
            << "run " << run << ": the store was torn";
        const int gems = std::stoi(prefs.GetString(prefs::kGemAmount, "-1"));
        const int levels = prefs.GetInt(prefs::kThrowStrengthLevel, 0);
        int looks = 0;
        const OwnedLooks owned = OwnedLooks::Parse(prefs.GetString(prefs::kOwnedLooks, ""));
        for (int i = 0; i < kLooks; ++i) looks += owned.Has("look_" + std::to_string(i)) ? 1 : 0;
        ASSERT_EQ(gems + levels * kLevelPrice + looks * kLookPrice, kStartGems)
            << "run " << run << ": " << gems << " gems, " << levels << " levels, " << looks << " looks";
        EXPECT_EQ(prefs.GetInt(prefs::kCurrentLevelNumber), 12) << "progress is untouched";
        if (end.killed && levels < kLevels) ++killedMidway;
        bought += levels + looks;
        if (levels == kLevels && looks == kLooks) reset();
    }
    std::printf("[ figures  ] %d of 40 buyers killed while buying\n", killedMidway);
    EXPECT_GT(killedMidway, 10);
    EXPECT_GT(bought, 40) << "the buyers got to buy between the kills";
}

}  // namespace
}  // namespace lf::test
