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
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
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
    // Frames from the lash until the whip has landed on Blue and pulls it.
    int FramesToCatch() {
        Tap();
        const GrabObject& grab = Get<GrabObject>("OpponentManager/Blue/GrabPoint");
        for (int frame = 1; frame <= 120; ++frame) {
            Frames(1);
            if (grab.followingObject.Get()) return frame;
        }
        return -1;
    }
    // Blue held a second, then swung at full stick for a third of a second and let go: how fast
    // its grab point flies off.
    float FlingSpeed() {
        Frames(60);
        stick().Press({1, 0});
        Frames(20);
        stick().Release();
        Frames(1);
        return glm::length(Get<Rigidbody>("OpponentManager/Blue/GrabPoint").Velocity());
    }
    // Blue caught, held a second and let go (three frames into a turn at full stick, or
    // standing): how far from the player its hip comes down, over the ground (the farthest while
    // it is in play, when it falls off).
    float ThrowDistance(bool turning) {
        Tap();
        player().ThrowWhipAndGrab();
        Frames(60);
        Ref<BodyDriver> blue = &opponent("Blue");
        Ref<Transform> hip = blue->hip;
        if (turning) {
            stick().Press({1, 0});
            Frames(3);
        }
        const Vec3 thrower = player().transform().Position();
        stick().Release();
        float farthest = 0;
        for (int i = 0; i < 180 && hip; ++i) {
            if (blue && !blue->IsDead()) {
                Vec3 away = hip->Position() - thrower;
                away.y = 0;
                farthest = std::max(farthest, glm::length(away));
            }
            Frames(1);
        }
        return farthest;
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

TEST_F(UpgradedFight, AStrongerPullLandsTheCatchSoonerAndFlingsAsHard) {
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 0));
    const int bare = FramesToCatch();
    const float bareFling = FlingSpeed();
    ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 2, 0));
    EXPECT_FLOAT_EQ(player().pullStrength, 1.8f);
    const int strong = FramesToCatch();
    const float strongFling = FlingSpeed();
    std::printf("[ figures  ] the whip lands after %d frames bare, %d with +80%%; flung at %.1f and %.1f m/s\n", bare,
                strong, bareFling, strongFling);
    ASSERT_GT(bare, 0);
    ASSERT_GT(strong, 0);
    // The lash's clip lands the whip 0.4 s (24 frames) in; the frames around it stay.
    EXPECT_LE(strong, bare * 0.7f);
    EXPECT_GT(bareFling, 2);
    EXPECT_NEAR(strongFling, bareFling, bareFling * 0.05f) << "the swing that flings the captive keeps its speed";
    EXPECT_FLOAT_EQ(player().gameObject().GetComponentInChildren<Animator>()->speed, 1) << "only the lash plays faster";
}

TEST_F(UpgradedFight, AStrongerThrowThrowsFarther) {
    for (const bool turning : {false, true}) {
        SCOPED_TRACE(turning ? "let go in a turn" : "let go standing");
        ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 0));
        const float bare = ThrowDistance(turning);
        ASSERT_NO_FATAL_FAILURE(Arena(4, 0, 0, 4));
        EXPECT_FLOAT_EQ(player().throwStrength, 1.48f);
        const float strong = ThrowDistance(turning);
        std::printf("[ figures  ] thrown %s: %.1f m from the player bare, %.1f m with +48%%\n",
                    turning ? "in a turn" : "standing", bare, strong);
        EXPECT_GT(strong, bare * 1.3f);
    }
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
