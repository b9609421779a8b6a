// The fight upgrades bought in the shop change the fight as the shop says: the stored levels
// reach the player when the level starts, and a purchase during the level at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "combat/fight_scene.h"
#include "combat/grab_object.h"
#include "combat/opponent_detector_collider.h"
#include "flow/game_manager.h"
#include "flow/preference_keys.h"
#include "platform/services/preferences.h"
#include "shop/fight_upgrade.h"

namespace lf::test {
namespace {

// The game's own figures: +0.75 m of reach, +40% pull and +12% throw per level.
nlohmann::json Upgrades() {
    using nlohmann::json;
    auto upgrade = [](const char* name, const char* stat, float bonus, const char* unit) {
        return json{
            {"name", name},
            {"components",
             json::array(
                 {{{"type", "FightUpgrade"},
                   {"fields",
                    {{"stat", stat}, {"bonusPerLevel", bonus}, {"unit", unit}, {"prices", {150, 300, 500, 800}}}}}})}};
    };
    return json::array({{{"name", "Upgrades"},
                         {"children", json::array({upgrade("WhipReach", "WhipReach", 0.75f, " m"),
                                                   upgrade("PullStrength", "PullStrength", 40, "%"),
                                                   upgrade("ThrowStrength", "ThrowStrength", 12, "%")})}}});
}

class UpgradedFight : public FightScene {
protected:
    // The player at the south end facing north, Blue `ahead` metres in front, with these levels
    // bought before the level opens.
    void Arena(float ahead, int reach, int pull, int throwLevel) {
        Preferences& prefs = world.Prefs();
        prefs.SetInt(prefs::kWhipReachLevel, reach);
        prefs.SetInt(prefs::kPullStrengthLevel, pull);
        prefs.SetInt(prefs::kThrowStrengthLevel, throwLevel);
        ASSERT_TRUE(LoadFight(FightSceneJson({"Player", {0, 0, -4}}, {{"Blue", {0, 0, -4 + ahead}, 180}},
                                             nlohmann::json::object(), Upgrades())));
        Frames(3);
    }
    void Tap() {
        stick().Press();
        stick().Release();
    }
    GameObject& BluePoint() { return Get("OpponentManager/Blue/GrabPoint"); }
    bool Caught() { return player().State() == CharacterState::GrabbedOpponent; }
    // Blue caught and held, then swung at full stick for a third of a second: how far at most
    // its grab point trails the hold point at the whip's end.
    float SwingLag() {
        Tap();
        player().ThrowWhipAndGrab();
        Frames(30);
        const Transform& end = *player().whip.endLine.Get();
        stick().Press({1, 0});
        float lag = 0;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            lag = std::max(lag, math::Distance(BluePoint().transform().Position(), end.Position()));
        }
        return lag;
    }
    // Blue caught, held a second, let go three frames into a turn at full stick: its hip's
    // travel on the ground until it lands and settles (or falls off).
    float ThrowDistance() {
        Tap();
        player().ThrowWhipAndGrab();
        Frames(60);
        Ref<BodyDriver> blue = &opponent("Blue");
        Ref<Transform> hip = blue->hip;
        stick().Press({1, 0});
        Frames(3);
        const Vec3 from = hip->Position();
        stick().Release();
        Vec3 travel{0};
        for (int i = 0; i < 180 && hip; ++i) {
            if (blue && !blue->IsDead()) travel = hip->Position() - from;
            Frames(1);
        }
        travel.y = 0;
        return glm::length(travel);
    }
    FightUpgrade& Upgrade(const char* name) { return Get<FightUpgrade>(std::string("Upgrades/") + name); }
};

TEST_F(UpgradedFight, ALongerReachCatchesABodyTheShorterOneDoesNot) {
    // Blue 8 m ahead: the bare 7 m whip and one level (7.75 m) lash at nothing, two (8.5 m) catch.
    const struct {
        int level;
        float reach;
        bool caught;
    } cases[] = {{0, 7, false}, {1, 7.75f, false}, {2, 8.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(Arena(8, c.level, 0, 0));
        EXPECT_FLOAT_EQ(player().whipLength, c.reach);
        EXPECT_FLOAT_EQ(player().opponentDetectorCollider->whipLength, c.reach) << "the box follows the reach";
        Tap();
        EXPECT_EQ(Caught(), c.caught);
    }
}

TEST_F(UpgradedFight, AReachBoughtDuringTheLevelCatchesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Arena(8, 1, 0, 0));
    GameManager::SetGemAmount(300);
    ASSERT_TRUE(Upgrade("WhipReach").BuyNextLevel(Upgrade("WhipReach").NextPrice()));
    EXPECT_EQ(world.Prefs().GetInt(prefs::kWhipReachLevel), 2);
    EXPECT_EQ(GameManager::GemAmount(), 0);
    EXPECT_FLOAT_EQ(player().whipLength, 8.5f);
    Frames(2);
    Tap();
    EXPECT_TRUE(Caught());
}

TEST_F(UpgradedFight, AStrongerPullKeepsTheSwungCaptiveCloserToTheWhipsEnd) {
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 0));
    const float bare = SwingLag();
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 2, 0));
    EXPECT_FLOAT_EQ(player().pullStrength, 1.8f);
    const float strong = SwingLag();
    std::printf("[ figures  ] a swung captive trails the whip's end by %.2f m bare, %.2f m with +80%%\n", bare, strong);
    EXPECT_GT(bare, 0.3f);
    EXPECT_LT(strong, bare * 0.85f);
}

TEST_F(UpgradedFight, AStrongerThrowThrowsFarther) {
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 0));
    const float bare = ThrowDistance();
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 4));
    EXPECT_FLOAT_EQ(player().throwStrength, 1.48f);
    const float strong = ThrowDistance();
    std::printf("[ figures  ] thrown: %.1f m bare, %.1f m with +48%%\n", bare, strong);
    EXPECT_GT(strong, bare * 1.2f);
}

TEST_F(UpgradedFight, TheShopShowsEachEffectAsItsNumberAndATopLevelBuysNothing) {
    ASSERT_NO_FATAL_FAILURE(Arena(12, 3, 1, 0));
    FightUpgrade& reach = Upgrade("WhipReach");
    EXPECT_EQ(reach.EffectText(0), "+0 m");
    EXPECT_EQ(reach.EffectText(1), "+0.75 m");
    EXPECT_EQ(reach.EffectText(2), "+1.5 m");
    EXPECT_EQ(Upgrade("PullStrength").EffectText(3), "+120%");
    EXPECT_EQ(reach.NextPrice(), 800);
    GameManager::SetGemAmount(5000);
    ASSERT_TRUE(reach.BuyNextLevel(800));
    EXPECT_TRUE(reach.IsMaxed());
    EXPECT_EQ(reach.NextPrice(), 0);
    EXPECT_FALSE(reach.BuyNextLevel(0)) << "nothing above the top level";
    EXPECT_EQ(GameManager::GemAmount(), 4200);
    EXPECT_FLOAT_EQ(player().whipLength, 10);
}

}  // namespace
}  // namespace lf::test
