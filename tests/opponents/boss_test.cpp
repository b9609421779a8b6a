// The boss: its half-second rhythm, the fixed spin, the short straight whip, the movers' hunt
// and their one-time notice of the player, and the template a level places.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "flow/opponent_manager.h"
#include "opponents/boss_controller.h"
#include "opponents/boss_move_controller.h"
#include "opponents/opponent_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/json_file.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/off_screen_target.h"

namespace lf::test {
namespace {

using S = CharacterState;

// The boss of the duel at the origin facing +z, Blue in its reach ahead of it, Green far off
// (Green stands in for the player the movers notice).
class Boss : public OpponentScene {
protected:
    // `mover2`: the boss of the second template, which hunts a random character.
    void Load(bool mover2 = false) {
        Result<nlohmann::json> read = ReadJsonFile(std::string(LASHFALL_TEST_DATA) + "/opponents/boss_duel.json");
        ASSERT_TRUE(read.Ok()) << read.Message();
        nlohmann::json scene = *read;
        nlohmann::json& boss = scene["objects"][2]["children"][0];
        if (mover2) boss["template"] = "boss2";
        ASSERT_TRUE(LoadJson(scene.dump()));
        Step();
    }
    BossController& boss() { return Get<BossController>("OpponentManager/Boss"); }
    BossMoveController& hunter() { return Get<BossMoveController>("OpponentManager/Boss"); }
    NavMeshAgent& bossAgent() { return Get<NavMeshAgent>("OpponentManager/Boss"); }
    bool Lashing() { return boss().State() == S::GrabbedOpponent; }
    // The boss stands where it is and its lashes never land.
    void Rooted() {
        hunter().walkSpeed = 0;
        Get<Animator>("OpponentManager/Boss").SetEnabled(false);
    }
    // Counts the new destinations of `mover`, keeping the agent's destination of each.
    struct Notices {
        int count = 0;
        std::vector<Vec3> destinations;
    };
    std::shared_ptr<Notices> Watch(BossMoveController& mover) {
        auto n = std::make_shared<Notices>();
        NavMeshAgent* agent = &bossAgent();
        mover.OnStartNewDestinationEvent.Add(life_, [n, agent] {
            ++n->count;
            n->destinations.push_back(agent->destination());
        });
        return n;
    }
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

TEST_F(Boss, AttacksEveryHalfSecondFromStart) {
    Load();
    StartGame();
    Rooted();
    const double start = Now() - dt;  // the routine began in the frame that started everything
    std::vector<double> lashes;
    while (Now() < start + 1.6) {
        Step();
        if (!Lashing()) continue;
        lashes.push_back(Now() - start);
        EXPECT_EQ(boss().GrabTarget(), &Get("OpponentManager/Blue/GrabPoint"));
        boss().SetState(S::Normal);  // free again at once: the next cycle may lash
    }
    ASSERT_EQ(lashes.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lashes[i], 0.5 * (i + 1), dt + 1e-6) << i;
    EXPECT_FLOAT_EQ(boss().AttackPeriod(), 0.5f);
}

TEST_F(Boss, CaughtBeforeItsWhipLandsItStandsUpWithoutALashAndThenLashesAgain) {
    Load();
    StartGame();
    hunter().walkSpeed = 0;
    ExpectACatchInTheWindUpEndsItsLash(boss());
}

TEST_F(Boss, AHitSpinsASecondLaterForExactly1_2SecondsWhateverItTurns) {
    std::vector<int> turns;
    for (std::uint64_t seed : {3u, 11u, 40u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Load();
        StartGame();
        hunter().walkSpeed = 0;
        ASSERT_GT(StepUntil([&] { return Lashing(); }, 1), 0);
        const double struck = StepUntil([&] { return boss().GrabReady(); }, 1);
        ASSERT_GT(struck, 0);
        const Quat before = boss().transform().Rotation();
        const double turning = StepUntil([&] { return glm::dot(boss().transform().Rotation(), before) < 0.99999f; }, 2);
        EXPECT_NEAR(turning - struck, 1.0, 2 * dt + 1e-6);
        const double flung = StepUntil([&] { return !boss().GrabReady(); }, 3);
        ASSERT_GT(flung, 0);
        EXPECT_NEAR(flung - struck, 1.0 + 1.2, 2 * dt + 1e-6);
        // The whole turn, added about the boss's up axis.
        const int degrees = boss().LastSpinDegrees();
        turns.push_back(degrees);
        const Quat expected = before * glm::angleAxis(static_cast<float>(degrees) * math::Deg2Rad, Vec3(0, 1, 0));
        EXPECT_GT(std::abs(glm::dot(boss().transform().Rotation(), expected)), 0.9999f) << degrees;
        EXPECT_EQ(boss().State(), S::Normal);
        EXPECT_EQ(blue().State(), S::Ragdoll);
        EXPECT_GT(Get<Rigidbody>("OpponentManager/Blue/GrabPoint").Velocity().y, 3.0f);
    }
    // Turns far apart took the same time: the duration does not follow the angle.
    EXPECT_GT(*std::max_element(turns.begin(), turns.end()) - *std::min_element(turns.begin(), turns.end()), 100);
}

TEST_F(Boss, AMissShowsAStraightWhip3_67LongAndIsNormalHalfASecondLater) {
    Load();
    StartGame();
    hunter().walkSpeed = 0;
    ASSERT_GT(StepUntil([&] { return Lashing(); }, 1), 0);
    Place("Blue", {9, 0, 0});  // out of the box
    const double missed = StepUntil([&] { return boss().State() == S::Throw; }, 1);
    ASSERT_GT(missed, 0);
    const LineRenderer& line = *boss().whip.line;
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_EQ(line.GetPosition(0), Vec3(0));
    EXPECT_NEAR(line.GetPosition(1).z, 3.67f, 1e-5f);
    EXPECT_NEAR(boss().StraightWhipLength(), 3.67f, 1e-6f);
    EXPECT_TRUE(boss().whip.Retracting());
    EXPECT_FALSE(grabPoint("Blue").IsGrabbed());
    const double normal = StepUntil([&] { return boss().State() == S::Normal; }, 1);
    EXPECT_NEAR(normal - missed, 0.5, dt + 1e-6);
}

TEST_F(Boss, NoticesThePlayerOnceWithinTwentyUnitsUnlessTheSceneSetItsAwareness) {
    struct Case {
        float distance;
        int awareness;
        int notices;
    };
    for (const Case& c : {Case{20.0f, 0, 0}, Case{19.9f, 0, 1}, Case{19.9f, 30, 0}, Case{5.0f, 99, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.distance << " units, awareness " << c.awareness);
        Load();
        StartGame();
        Place("Blue", {12, 0, 12});
        hunter().walkSpeed = 0;
        hunter().awareness = c.awareness;
        auto seen = Watch(hunter());
        Place("Green", {0, 0, -c.distance});
        Step(10);
        EXPECT_EQ(seen->count, c.notices);
        EXPECT_EQ(hunter().awareness, c.notices ? 100 : c.awareness);
        if (c.notices) {
            // Toward where a character stands: one of the three, on the ground.
            const Vec3 to = seen->destinations.at(0);
            float nearest = 1e9f;
            for (const char* who : {"Boss", "Blue", "Green"}) {
                const Vec3 hip = Get("OpponentManager/" + std::string(who) + "/Hip").transform().Position();
                nearest = std::min(nearest, glm::distance(Vec2(to.x, to.z), Vec2(hip.x, hip.z)));
            }
            EXPECT_LT(nearest, 0.5f);
            // Out and back in: never again.
            Place("Green", {0, 0, -30});
            Step(10);
            Place("Green", {0, 0, -10});
            Step(10);
            EXPECT_EQ(seen->count, 1);
        }
    }
}

TEST_F(Boss, TheNoticeRetractsTheWhipAlsoWhileTheBossHoldsACaptive) {
    Load();
    StartGame();
    hunter().walkSpeed = 0;
    ASSERT_GT(StepUntil([&] { return boss().GrabReady(); }, 2), 0);
    Step();
    ASSERT_FALSE(boss().whip.Retracting());
    auto seen = Watch(hunter());
    Place("Green", {0, 0, -19.9f});
    ASSERT_GT(StepUntil([&] { return seen->count > 0; }, 0.2), 0);
    EXPECT_TRUE(boss().whip.Retracting());
    EXPECT_EQ(boss().State(), S::GrabbedOpponent);  // the hold itself goes on to the fling
}

TEST_F(Boss, TheHunterReaimsAtThePlayerFromItsFirstRun) {
    Load();
    StartGame();
    Place("Blue", {12, 0, 12});
    Place("Green", {0, 0, -25});
    Step(5);
    EXPECT_LT(glm::distance(bossAgent().destination(), Vec3(0, 0, -25)), 0.5f);
    EXPECT_FLOAT_EQ(bossAgent().speed, hunter().walkSpeed);
    EXPECT_FALSE(bossAgent().isStopped);
    Place("Green", {6, 0, -24});
    EXPECT_GT(StepUntil([&] { return glm::distance(bossAgent().destination(), Vec3(6, 0, -24)) < 0.5f; }, 1), 0);
}

TEST_F(Boss, TheHunterReaimsOncePerIntervalNotOnEveryRunAfterTheFirst) {
    Load();
    StartGame();
    Place("Blue", {12, 0, 12});
    // Green, the stand-in player, walks along a line far off: every re-aim is a new destination.
    std::vector<double> aims;
    Vec3 last = bossAgent().destination();
    for (int frame = 0; frame < 180; ++frame) {
        Place("Green", {-4.5f + 0.05f * static_cast<float>(frame), 0, -25});
        Step();
        if (glm::distance(bossAgent().destination(), last) > 1e-4f) aims.push_back(Now());
        last = bossAgent().destination();
    }
    // Three seconds of movers' runs every fifth frame: a re-aim on every sixth or seventh run.
    ASSERT_GE(aims.size(), 5u);
    EXPECT_LE(aims.size(), 7u);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < aims.size(); ++i) {
        shortest = std::min(shortest, aims[i] - aims[i - 1]);
        longest = std::max(longest, aims[i] - aims[i - 1]);
    }
    EXPECT_GE(shortest, hunter().reaimInterval - 1e-6);
    EXPECT_LE(longest, hunter().reaimInterval + 5 * dt + 1e-6);
}

class Stalker : public Boss {
protected:
    void SetUp() override {
        Load(true);
        // Off its own list, so that it hunts one of the other two.
        OpponentManager::Instance()->Remove(&boss());
        Place("Blue", {12, 0, 12});
    }
};

TEST_F(Stalker, GivesItsFirstDestinationWhenItsTimerReachesFiveSeconds) {
    EXPECT_EQ(hunter().quarry, BossQuarry::RandomCharacter);
    EXPECT_FALSE(hunter().inactive);
    StartGame();
    const double start = Now();
    Step(5);
    ASSERT_NE(hunter().Target(), nullptr);
    EXPECT_FALSE(bossAgent().hasPath());
    const double first = StepUntil([&] { return bossAgent().hasPath(); }, 7);
    ASSERT_GT(first, 0);
    // The timer keeps game time: 5 s, to the mover's run.
    EXPECT_NEAR(first - start, 5.0, 5 * dt + 1e-6);
    const Vec3 to = bossAgent().destination(), quarry = hunter().Target()->Position();
    EXPECT_LT(glm::distance(Vec2(to.x, to.z), Vec2(quarry.x, quarry.z)), 0.5f);
    // Green, the stand-in player, is too far off to be noticed.
    EXPECT_EQ(hunter().awareness, 0);
}

TEST_F(Stalker, KeepsItsQuarryAndDrawsAnotherWhenItIsDestroyed) {
    StartGame();
    Step(5);
    Transform* first = hunter().Target();
    ASSERT_NE(first, nullptr);
    Step(60 * 6);
    EXPECT_EQ(hunter().Target(), first);
    const bool wasBlue = first == &Get("OpponentManager/Blue/Hip").transform();
    Transform& other = Get(wasBlue ? "OpponentManager/Green/Hip" : "OpponentManager/Blue/Hip").transform();
    world.Destroy(&first->gameObject().transform().Parent()->gameObject());
    ASSERT_GT(StepUntil([&] { return hunter().Target() != nullptr; }, 3), 0);
    EXPECT_EQ(hunter().Target(), &other);
}

class RandomHunterSeed : public Boss, public ::testing::WithParamInterface<int> {};

TEST_P(RandomHunterSeed, NeverDrawsItselfThoughListed) {
    // A boss that drew its own hip stood still for good; one in three draws did, with three listed.
    Random::InitState(static_cast<std::uint64_t>(GetParam()));
    Load(true);
    StartGame();
    ASSERT_GT(StepUntil([&] { return hunter().Target() != nullptr; }, 1), 0);
    EXPECT_NE(hunter().Target(), boss().hip.Get());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomHunterSeed, ::testing::Range(0, 9));

TEST_F(Boss, TheTemplateIsALargerBossInItsOwnColoursWiredToItsOwnParts) {
    Load(true);
    GameObject& root = Get("OpponentManager/Boss");
    EXPECT_GT(root.transform().LocalScale().x, 1.2f);
    EXPECT_EQ(root.tag, "Opponent");
    for (const char* limb : kHumanoidLimbs) EXPECT_EQ(Get("OpponentManager/Boss/" + std::string(limb)).tag, "Opponent") << limb;
    EXPECT_EQ(boss().hip.Get(), &Get("OpponentManager/Boss/Hip").transform());
    EXPECT_EQ(boss().whip.line.Get(), &Get<LineRenderer>("OpponentManager/Boss/Whip"));
    EXPECT_EQ(boss().whip.endLine.Get(), &Get("OpponentManager/Boss/HoldPivot/EndLine").transform());
    EXPECT_EQ(boss().selfGrabObject.Get(), &Get<Rigidbody>("OpponentManager/Boss/GrabPoint"));
    ASSERT_EQ(boss().meshes.size(), 1u);
    // Its shirt is not an opponent's.
    const auto& bossShirt = Get<SkinnedMeshRenderer>("OpponentManager/Boss").materials.at(1);
    const auto& blueShirt = Get<SkinnedMeshRenderer>("OpponentManager/Blue").materials.at(1);
    EXPECT_NE(bossShirt.color, blueShirt.color);
    // Knocked out, it is recoloured but keeps its place among the roster's children.
    const int children = Get("OpponentManager").transform().ChildCount();
    OffScreenTarget& marker = Get<OffScreenTarget>("OpponentManager/Boss");
    EXPECT_TRUE(marker.Enabled());
    EXPECT_EQ(marker.follow.Get(), boss().hip.Get());
    boss().MakeDead();
    EXPECT_FALSE(marker.Enabled());
    EXPECT_EQ(Get("OpponentManager").transform().ChildCount(), children);
    EXPECT_EQ(Get<SkinnedMeshRenderer>("OpponentManager/Boss").materials.at(1).color, boss().deadMaterial.color);
}

}  // namespace
}  // namespace lf::test
