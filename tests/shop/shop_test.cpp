// The shop on the game's own levels: opened from the HUD and the panels, it spends the wallet
// (never below zero, saved with the item in one write, or not at all), sells looks once and lets
// them be worn freely, and keeps what a store written before the shop holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "combat/player_controller.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/services/file_preferences.h"
#include "platform/ui/image.h"
#include "shop/fight_upgrade.h"
#include "shop/look.h"
#include "shop/look_row.h"
#include "shop/shop.h"
#include "shop/upgrade_choice.h"
#include "shop/upgrade_offer.h"
#include "shop/upgrade_row.h"
#include "support/saved_states.h"
#include "ui/panels_fixture.h"

namespace lf::test {
namespace {

// A store whose writes can be made to fail, as a full disk would.
class FailingPreferences : public MemoryPreferences {
public:
    bool failWrites = false;
    int writes = 0;

private:
    Result<> Save() override {
        ++writes;
        if (failWrites) return Failure("no space left on device");
        return {};
    }
};

class ShopTest : public PanelsFixture {
protected:
    Shop& OpenShop(const std::string& button = "Canvas/HUD/TotalGemBox/ShopButton") {
        Get<Button>(button).Press();
        flow.Steps(1);
        Shop* shop = Shop::Open();
        EXPECT_NE(shop, nullptr) << "opened from " << button;
        return *shop;
    }
    std::string PopupPath() {
        Shop* shop = Shop::Open();
        return shop ? ObjectPath(shop->gameObject()) + "/Window/" : std::string("no shop/");
    }
    Button& BuyReach() { return Get<Button>(PopupPath() + "WhipReach/BuyButton"); }
    LookRow& OutfitRow(const std::string& title) { return Get<LookRow>(PopupPath() + "Outfits/Outfit" + title); }
    Color Shirt() {
        const SkinnedMeshRenderer* body = PlayerController::Instance()->GetComponent<SkinnedMeshRenderer>();
        return body->materials[1].color;
    }
};

TEST_F(ShopTest, TheShopOpensFromTheHudAndFromBothPanelsAndCloses) {
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    for (const char* button :
         {"Canvas/HUD/TotalGemBox/ShopButton", "Canvas/EndLevelPanel/ShopButton", "Canvas/FailedPanel/ShopButton"}) {
        SCOPED_TRACE(button);
        if (std::string(button).find("EndLevel") != std::string::npos)
            world.Find("Canvas/EndLevelPanel")->SetActive(true);
        if (std::string(button).find("Failed") != std::string::npos) {
            world.Find("Canvas/EndLevelPanel")->SetActive(false);
            world.Find("Canvas/FailedPanel")->SetActive(true);
        }
        Shop& shop = OpenShop(button);
        EXPECT_EQ(Get<Text>(PopupPath() + "GemBox/Amount").text, "400");
        EXPECT_EQ(Get<Text>(PopupPath() + "WhipReach/Level").text, "Lv. 0/5");
        EXPECT_EQ(Get<Text>(PopupPath() + "WhipReach/Effect").text, "+0 m > +0.75 m");
        EXPECT_EQ(Get<Text>(PopupPath() + "WhipReach/BuyButton/Price").text, "150");
        Get<Button>(ObjectPath(shop.gameObject()) + "/Window/CloseButton").Press();
        flow.Steps(1);
        EXPECT_EQ(Shop::Open(), nullptr);
    }
    EXPECT_FALSE(GameManager::Instance()->GameStarted()) << "shopping is no press of the joystick";
}

TEST_F(ShopTest, SpendingNeverTakesTheWalletBelowZero) {
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    OpenShop();
    // 150 buys the first level; the second costs 300 of the 250 left, so its button goes grey
    // and dead, and pressing it spends nothing.
    for (int i = 0; i < 3; ++i) BuyReach().Press();
    EXPECT_EQ(Gems(), 250);
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 1);
    EXPECT_FALSE(BuyReach().interactable);
    EXPECT_EQ(Get<Text>(PopupPath() + "GemBox/Amount").text, "250");
    EXPECT_EQ(Get<Text>("Canvas/HUD/TotalGemBox/TotalGemText").text, "250");
    // Not the button alone: the purchase itself refuses what the wallet cannot pay.
    EXPECT_FALSE(Get<UpgradeRow>(PopupPath() + "WhipReach").Choose());
    EXPECT_FALSE(OutfitRow("Gold").Choose());
    const struct {
        int total, price;
        bool spent;
        int after;
    } cases[] = {{250, 251, false, 250}, {250, 250, true, 0}, {0, 0, true, 0}, {10, -5, false, 10}};
    for (const auto& c : cases) {
        GameManager::SetGemAmount(c.total);
        EXPECT_EQ(GameManager::SpendGems(c.price, {{"Item", c.price}}), c.spent) << c.total << " - " << c.price;
        EXPECT_EQ(Gems(), c.after);
        EXPECT_EQ(flow.prefs().HasKey("Item"), c.spent);
        flow.prefs().DeleteKey("Item");
    }
}

TEST_F(ShopTest, EachPriceShowsWhetherTheWalletPaysItAndFollowsTheWalletWhileOpen) {
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    OpenShop();
    const std::string reach = PopupPath() + "WhipReach/", gold = PopupPath() + "Outfits/OutfitGold/";
    const int goldPrice = OutfitRow("Gold").Price();
    ASSERT_GT(goldPrice, 151) << "the table below wants the outfit dearer than the first reach";
    // A payable price: a coloured live button, the price in its own colour; else a grey dead one
    // with the price in red.
    auto expectLook = [&](const std::string& row, const char* button, const char* price, bool payable) {
        const Button& b = Get<Button>(row + button);
        const Color c = Get<Image>(row + button).color, p = Get<Text>(row + price).color;
        EXPECT_EQ(b.interactable, payable) << row;
        const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        EXPECT_EQ(spread < 0.02f, !payable) << row << " grey";
        const bool red = p.r > 0.8f && p.g < 0.5f && p.b < 0.5f;
        EXPECT_EQ(red, !payable) << row << " price in red";
    };
    const struct {
        const char* what;
        int change;  // added to the wallet while the shop is open
        bool reachPayable, goldPayable;
    } steps[] = {
        {"nothing in the wallet", 0, false, false},
        {"the first reach's price exactly", 150, true, false},
        {"one gem short of it", -1, false, false},
        {"enough for both", goldPrice, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.change > 0) GameManager::Instance()->AddToGem(step.change);
        if (step.change < 0) GameManager::Instance()->DecreaseGem(-step.change);
        expectLook(reach, "BuyButton", "BuyButton/Price", step.reachPayable);
        expectLook(gold, "Button", "Button/State", step.goldPayable);
        if (!step.reachPayable) {
            const int gems = Gems();
            BuyReach().Press();
            EXPECT_EQ(Gems(), gems) << "a press on a price not payable spends nothing";
            EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 0);
        }
    }
    const Color green = Get<Image>(reach + "BuyButton").color;
    EXPECT_GT(green.g, green.r + 0.3f) << "back to its own green";
}

TEST_F(ShopTest, APurchaseIsOneWriteAndOneThatCannotBeSavedDoesNotCount) {
    auto store = std::make_unique<FailingPreferences>();
    FailingPreferences& prefs = *store;
    world.SetPreferences(std::move(store));
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    OpenShop();
    const int writes = prefs.writes;
    BuyReach().Press();
    EXPECT_EQ(prefs.writes, writes + 1) << "the wallet and the level in one write";
    EXPECT_EQ(Gems(), 250);

    prefs.failWrites = true;
    std::vector<std::string> log;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    const float reach = PlayerController::Instance()->whipLength;
    OutfitRow("White").Press();
    EXPECT_FALSE(Get<FightUpgrade>("GameManager/Upgrades/WhipReach").BuyNextLevel(150));
    Log::SetSink(old);
    EXPECT_EQ(Gems(), 250) << "not on disk, not bought";
    EXPECT_FALSE(flow.prefs().HasKey(prefs::kOwnedLooks));
    EXPECT_FALSE(flow.prefs().HasKey(prefs::kOutfitLook));
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 1);
    EXPECT_EQ(PlayerController::Instance()->whipLength, reach);
    EXPECT_EQ(Get<Text>("Canvas/HUD/TotalGemBox/TotalGemText").text, "250");
}

TEST_F(ShopTest, ALookIsBoughtOnceWornAtOnceAndChosenFreelyAfter) {
    ASSERT_NO_FATAL_FAILURE(Launch(1000));
    const Color blue = Shirt();
    OpenShop();
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitBlue/Button/State").text, "Worn");
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitWhite/Button/State").text, "300");
    OutfitRow("White").Press();
    EXPECT_EQ(Gems(), 700);
    EXPECT_EQ(flow.prefs().GetString(prefs::kOwnedLooks), "outfit_white");
    EXPECT_EQ(flow.prefs().GetString(prefs::kOutfitLook), "outfit_white");
    const Color white = Get<Look>("GameManager/Looks/OutfitWhite").color;
    EXPECT_EQ(Shirt().r, white.r);
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitWhite/Button/State").text, "Worn");
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitBlue/Button/State").text, "Wear");
    // Back to blue and white again: no gems change hands.
    OutfitRow("Blue").Press();
    EXPECT_EQ(Shirt().r, blue.r);
    OutfitRow("White").Press();
    EXPECT_EQ(Gems(), 700);
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitBlue/Button/State").text, "Wear");
    // A whip beside it keeps both owned.
    Get<LookRow>(PopupPath() + "Whips/WhipViolet").Press();
    EXPECT_EQ(Gems(), 700) << "1000 is more than 700";
    Get<LookRow>(PopupPath() + "Whips/WhipSilver").Press();
    EXPECT_EQ(Gems(), 100);
    EXPECT_EQ(flow.prefs().GetString(prefs::kOwnedLooks), "outfit_white,whip_silver");

    // The next level dresses the player in what was chosen.
    ASSERT_TRUE(world.LoadSceneNow(2));
    flow.Steps(2);
    EXPECT_EQ(Shirt().r, white.r);
}

TEST_F(ShopTest, LooksStoredUnderTheirFormerNamesStayOwnedAndWorn) {
    // The red outfit became the white one (red is the opponents' colour) and the brown whip
    // the bright gold one: a store that names them opens owned and worn, and nothing is charged.
    flow.prefs().SetString(prefs::kOwnedLooks, "outfit_red");
    flow.prefs().SetString(prefs::kOutfitLook, "outfit_red");
    flow.prefs().SetString(prefs::kWhipLook, "whip_brown");
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    EXPECT_EQ(Shirt().r, Get<Look>("GameManager/Looks/OutfitWhite").color.r);
    const Color gold = Get<Look>("GameManager/Looks/WhipGold").color;
    EXPECT_EQ(Get<LineRenderer>("OpponentManager/Player/Whip").color.b, gold.b);
    OpenShop();
    EXPECT_EQ(Get<Text>(PopupPath() + "Outfits/OutfitWhite/Button/State").text, "Worn");
    EXPECT_EQ(Get<Text>(PopupPath() + "Whips/WhipGold/Button/State").text, "Worn");
    EXPECT_FALSE(Get<Look>("GameManager/Looks/OutfitWhite").Buy()) << "owned already";
    EXPECT_EQ(Gems(), 400);
    // A whip the game no longer has at all: the free one is worn.
    flow.prefs().SetString(prefs::kWhipLook, "whip_plaid");
    EXPECT_TRUE(Get<Look>("GameManager/Looks/WhipGold").IsWorn());
    EXPECT_FALSE(Get<Look>("GameManager/Looks/WhipRed").IsWorn());
}

TEST_F(ShopTest, TheFreeWhipIsTheBrightGoldOfTheHits) {
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    const Look& free = Get<Look>("GameManager/Looks/WhipGold");
    EXPECT_EQ(free.price, 0);
    EXPECT_TRUE(free.IsWorn());
    // Worn, it paints the whip as the player's template draws it: no dull look over the bright.
    const Color line = Get<LineRenderer>("OpponentManager/Player/Whip").color;
    EXPECT_FLOAT_EQ(line.r, 1);
    EXPECT_GT(line.g, 0.8f);
    EXPECT_LT(line.b, 0.4f);
}

TEST_F(ShopTest, AStoreWrittenByTodaysGameOpensWithItsLevelAndGemsAndTakesPurchases) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("todays_store_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(LASHFALL_TEST_DATA) / "shop" / "todays_prefs.json",
                               dir / "prefs.json");
    world.SetPreferences(std::make_unique<FilePreferences>(dir));
    ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
    flow.Steps(2);
    EXPECT_EQ(flow.ActiveIndex(), 7);
    EXPECT_EQ(Label("Canvas/HUD/LevelText"), "Lv. 7");
    EXPECT_EQ(Label("Canvas/HUD/BestLevelText"), "Best Lv. 7");
    EXPECT_EQ(Label("Canvas/HUD/TotalGemBox/TotalGemText"), "3.12K");
    OpenShop();
    BuyReach().Press();
    // Read back as the next launch would: today's keys keep their types beside the new ones.
    FilePreferences reread(dir);
    EXPECT_EQ(reread.GetString(prefs::kGemAmount), "2970");
    EXPECT_EQ(reread.GetInt(prefs::kCurrentLevelNumber), 7);
    EXPECT_EQ(reread.GetInt(prefs::kCurrentSceneIndex), 7);
    EXPECT_EQ(reread.GetInt(prefs::kWhipReachLevel), 1);
    EXPECT_EQ(reread.GetInt(prefs::kBestLevelNumber), 7);
}

TEST_F(ShopTest, AStoredLevelOrLookThatMakesNoSenseIsReadAsNoneAndNamed) {
    flow.prefs().SetString(prefs::kWhipReachLevel, "lots");
    flow.prefs().SetInt(prefs::kThrowStrengthLevel, 99);
    flow.prefs().SetInt(prefs::kOutfitLook, 3);
    std::vector<std::string> log;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    ASSERT_NO_FATAL_FAILURE(Launch(500));
    Log::SetSink(old);
    auto named = [&](const char* key) {
        for (const std::string& line : log)
            if (line.find(std::string("\"") + key + "\"") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(named(prefs::kWhipReachLevel));
    EXPECT_TRUE(named(prefs::kThrowStrengthLevel));
    // A number where a look id is kept reads as its digits, an id no look has: the free look is worn.
    EXPECT_FLOAT_EQ(PlayerController::Instance()->whipLength, 7);
    EXPECT_FLOAT_EQ(PlayerController::Instance()->throwStrength, 1);
    EXPECT_EQ(Gems(), 500) << "the wallet is untouched";
    // Buying over it writes a sound value.
    OpenShop();
    BuyReach().Press();
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 1);
}

TEST_F(ShopTest, ThePlayersNextUpgradeIsTheBestUnlessACheaperOneCostsLessThanHalf) {
    // The game's upgrades, best first: reach (150 300 500 800 1200), throw and pull (200 400
    // 700 1100 each).
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    const struct {
        int reach, throwLevel, pull;
        const char* chosen;  // "" for none
    } cases[] = {
        {0, 0, 0, "WhipReach"},      // 150: the best and the cheapest
        {1, 0, 0, "WhipReach"},      // 300 is less than twice 200: worth saving for
        {2, 0, 0, "ThrowStrength"},  // 500 is more than twice 200
        {2, 1, 0, "ThrowStrength"},  // 400 is twice pull's 200
        {2, 2, 0, "PullStrength"},   // 500 and 700 are both more than twice 200
        {2, 2, 1, "WhipReach"},      // 500 is at most twice 400
        {5, 4, 3, "PullStrength"},   // only pull is left
        {5, 4, 4, ""},               // everything at its top
    };
    std::vector<FightUpgrade*> upgrades;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reach << c.throwLevel << c.pull);
        flow.prefs().SetInt(prefs::kWhipReachLevel, c.reach);
        flow.prefs().SetInt(prefs::kThrowStrengthLevel, c.throwLevel);
        flow.prefs().SetInt(prefs::kPullStrengthLevel, c.pull);
        LevelUpgrades(upgrades);
        ASSERT_EQ(upgrades.size(), 3u);
        const FightUpgrade* chosen = NextUpgradeToBuy(upgrades);
        EXPECT_EQ(chosen ? chosen->gameObject().name : "", c.chosen);
    }
}

TEST_F(ShopTest, TheOffersPriceIsTheShopsLessItsDiscountToTheNearestGem) {
    const struct {
        int price, discount, offer;
    } cases[] = {{150, 30, 105}, {200, 30, 140}, {1100, 30, 770}, {155, 30, 109}, {105, 30, 74},
                 {100, 0, 100},  {100, 100, 0},  {0, 30, 0},      {100, -5, 100}, {100, 150, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UpgradeOffer::OfferPrice(c.price, c.discount), c.offer) << c.price << " at " << c.discount << "% off";
}

TEST_F(ShopTest, TheFailPanelOffersTheNextUpgradeAtADiscountBoughtInOneWrite) {
    auto store = std::make_unique<FailingPreferences>();
    FailingPreferences& prefs = *store;
    world.SetPreferences(std::move(store));
    ASSERT_NO_FATAL_FAILURE(Launch(400));
    const float reach = PlayerController::Instance()->whipLength;
    const std::string O = "Canvas/UpgradeOffer/Offer/";
    EXPECT_FALSE(Active(O)) << "not before the level is lost";
    UIManager::Instance()->ShowLevelFailedPanel();
    flow.Steps(1);
    ASSERT_TRUE(Active(O));
    EXPECT_EQ(Label(O + "Title"), "Whip reach +0.75 m");
    EXPECT_EQ(Label(O + "FullPrice"), "150");
    EXPECT_EQ(Label(O + "UpgradeButton/Label"), "105");
    EXPECT_EQ(Label(O + "UpgradeButton/Badge/Label"), "-30%");

    // A save that fails buys nothing and the offer stands.
    prefs.failWrites = true;
    std::vector<std::string> log;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    Get<Button>(O + "UpgradeButton").Press();
    Log::SetSink(old);
    EXPECT_EQ(Gems(), 400);
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 0);
    EXPECT_EQ(Label(O + "UpgradeButton/Label"), "105");

    prefs.failWrites = false;
    const int writes = prefs.writes;
    Get<Button>(O + "UpgradeButton").Press();
    EXPECT_EQ(prefs.writes, writes + 1) << "the wallet and the level in one write";
    EXPECT_EQ(Gems(), 295);
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 1);
    EXPECT_FLOAT_EQ(PlayerController::Instance()->whipLength, reach + 0.75f);
    EXPECT_EQ(Label(O + "UpgradeButton/Label"), "Bought");
    EXPECT_EQ(Get<ParticleSystem>("Canvas/UpgradeOffer/UpgradeVFX").PlayCount(), 1);
    // One offer a showing: a second press buys nothing more.
    Get<Button>(O + "UpgradeButton").Press();
    EXPECT_EQ(Gems(), 295);
    EXPECT_EQ(flow.prefs().GetInt(prefs::kWhipReachLevel), 1);
}

TEST_F(ShopTest, TheFailPanelOffersWhatTheWalletPaysForAtTheOfferOrNothing) {
    const struct {
        int gems, reach, throwLevel, pull;
        const char* title;  // "" when hidden
        const char* price;
    } cases[] = {
        {104, 0, 0, 0, "", ""},                         // a gem short of 105
        {105, 0, 0, 0, "Whip reach +0.75 m", "105"},    // just enough
        {150, 1, 0, 0, "Throw strength +12%", "140"},   // reach at 210 is out of reach
        {139, 1, 0, 0, "", ""},                         // and 140 a gem too much
        {99999, 5, 4, 4, "", ""},                       // everything at its top
        {99999, 5, 4, 3, "Pull strength +40%", "770"},  // the last one left
    };
    ASSERT_NO_FATAL_FAILURE(Launch(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gems << " gems, levels " << c.reach << c.throwLevel << c.pull);
        world.Find("Canvas/FailedPanel")->SetActive(false);
        flow.Steps(1);
        EXPECT_FALSE(Active("Canvas/UpgradeOffer/Offer")) << "only with the panel";
        flow.prefs().SetInt(prefs::kWhipReachLevel, c.reach);
        flow.prefs().SetInt(prefs::kThrowStrengthLevel, c.throwLevel);
        flow.prefs().SetInt(prefs::kPullStrengthLevel, c.pull);
        GameManager::SetGemAmount(c.gems);
        UIManager::Instance()->ShowLevelFailedPanel();
        flow.Steps(1);
        const std::string O = "Canvas/UpgradeOffer/Offer";
        EXPECT_EQ(Active(O), *c.title != 0);
        if (*c.title) {
            EXPECT_EQ(Label(O + "/Title"), c.title);
            EXPECT_EQ(Label(O + "/UpgradeButton/Label"), c.price);
        }
        EXPECT_EQ(Get<UpgradeOffer>("Canvas/UpgradeOffer").Buy(), *c.title != 0);
    }
}

TEST_F(ShopTest, APurchaseInTheShopOverTheFailPanelChangesItsOffer) {
    ASSERT_NO_FATAL_FAILURE(Launch(300));
    UIManager::Instance()->ShowLevelFailedPanel();
    flow.Steps(1);
    const std::string O = "Canvas/UpgradeOffer/Offer/";
    EXPECT_EQ(Label(O + "Title"), "Whip reach +0.75 m");
    OpenShop("Canvas/FailedPanel/ShopButton");
    BuyReach().Press();  // 150 left: reach's next (210 on offer) is beyond it, throw's 140 is not
    flow.Steps(1);
    EXPECT_EQ(Label(O + "Title"), "Throw strength +12%");
    EXPECT_EQ(Label(O + "UpgradeButton/Label"), "140");
    BuyReach().Press();  // 150 more is not there: nothing changes
    EXPECT_EQ(Gems(), 150);
    EXPECT_EQ(Label(O + "UpgradeButton/Label"), "140");
}

}  // namespace
}  // namespace lf::test
