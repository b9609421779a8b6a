// The opponent's mover: when it runs, how long it lingers, when it holds the agent still, and how
// it chooses where to go.
#include <gtest/gtest.h>

#include <memory>

#include "flow/opponent_manager.h"
#include "opponents/opponent_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"

namespace lf::test {
namespace {

using S = CharacterState;

class Mover : public OpponentScene {
protected:
    void SetUp() override {
        dt = 1.0f / 40;  // five frames are exactly 0.125 s, so the linger counter adds up exactly
        LoadDuel();
        Place("Blue", {8, 0, -8});  // out of reach: the opponent stays free to walk
        mover().OnStartNewDestinationEvent.Add(life, [this] { ++chosen; });
        mover().OnReachedToDestinationEvent.Add(life, [this] { ++reached; });
    }
    Animator& animator() { return Get<Animator>("OpponentManager/Red"); }
    std::shared_ptr<Life> life = std::make_shared<Life>();
    int chosen = 0;
    int reached = 0;
};

TEST_F(Mover, LingersUntilTheCounterPassesTwoSecondsThenChoosesTheNext) {
    mover().awareness = -1;  // nearby points only, all within the reach slack
    mover().patrolRadiusMin = mover().patrolRadiusMax = 3;
    StartGame();
    // Never given a destination, the agent counts as arrived: about 2 s still, then the first choice.
    const double first = StepUntil([&] { return chosen == 1; }, 3);
    EXPECT_GT(first, 2.0);
    EXPECT_LT(first, 2.0 + 10 * dt);
    EXPECT_EQ(mover().StopTimeCounter(), 0);
    // The counter climbs by five frame times per run and reaches exactly 2.0 without choosing:
    // only passing it does.
    float highest = 0;
    StepUntil([&] {
        if (chosen == 1) highest = std::max(highest, mover().StopTimeCounter());
        return chosen == 2;
    }, 3);
    EXPECT_EQ(chosen, 2);
    EXPECT_FLOAT_EQ(highest, 2.0f);
    // It walks on to the exact point while lingering, and shows it.
    EXPECT_FALSE(agent().isStopped);
    EXPECT_FLOAT_EQ(agent().speed, mover().walkSpeed);
    Step(5);
    EXPECT_GT(glm::length(agent().velocity()), 0);
    EXPECT_TRUE(animator().GetBool("Walk"));
    EXPECT_FALSE(animator().GetBool("Run"));
}

TEST_F(Mover, RunsOnlyOnEveryFifthFrame) {
    StartGame();
    Step(3);
    float last = mover().StopTimeCounter();
    int changes = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        if (mover().StopTimeCounter() != last) {
            ++changes;
            EXPECT_EQ(world.clock().frameCount % MoverCadence::kEvery, 0) << "frame " << world.clock().frameCount;
            EXPECT_FLOAT_EQ(mover().StopTimeCounter() - last, 5 * dt);
        }
        last = mover().StopTimeCounter();
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(Mover, HoldsTheAgentWithinFiveFramesWheneverTheOpponentIsBusy) {
    StartGame();
    for (S busy : {S::Throw, S::GrabbedOpponent, S::IsGrabbed, S::Ragdoll}) {
        SCOPED_TRACE(static_cast<int>(busy));
        red().SetState(S::Normal);
        Step(5);
        ASSERT_FALSE(agent().isStopped);
        red().SetState(busy);
        Step(5);
        EXPECT_TRUE(agent().isStopped);
        const float counter = mover().StopTimeCounter();
        animator().SetBool("Walk", true);  // the walk keeps its last value, even once at rest
        Step(30);
        EXPECT_EQ(mover().StopTimeCounter(), counter) << "no patrol while busy";
        EXPECT_TRUE(animator().GetBool("Walk"));
    }
    red().SetState(S::Normal);
    Step(5);
    EXPECT_FALSE(agent().isStopped);
}

TEST_F(Mover, TouchesNothingWhenInactiveDeadOrBeforeTheGameStarts) {
    struct Case {
        const char* what;
        bool started, inactive, dead;
    };
    for (const Case& c : {Case{"not started", false, false, false}, Case{"inactive", true, true, false},
                          Case{"dead", true, false, true}}) {
        SCOPED_TRACE(c.what);
        GameManager::Instance()->SetGameStarted(c.started);
        mover().inactive = c.inactive;
        red().SetIsDead(c.dead);
        red().SetState(S::GrabbedOpponent);  // busy: a running mover would stop the agent
        agent().isStopped = false;
        animator().SetBool("Run", true);
        Step(12);
        EXPECT_FALSE(agent().isStopped);
        EXPECT_TRUE(animator().GetBool("Run"));
        red().SetState(S::Normal);
        Step(120);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(mover().StopTimeCounter(), 0);
    }
}

TEST_F(Mover, AwarenessDecidesHowOftenACharacterIsTheDestination) {
    // Draws from 0 to 99: a character when the draw is at most awareness.
    struct Case {
        int awareness;
        int low, high;  // characters chosen out of 400
    };
    OpponentManager& roster = *OpponentManager::Instance();
    for (const Case& c : {Case{-1, 0, 0}, Case{0, 1, 12}, Case{50, 175, 235}, Case{99, 400, 400}, Case{150, 400, 400}}) {
        SCOPED_TRACE(c.awareness);
        Random::InitState(7);
        mover().awareness = c.awareness;
        int characters = 0;
        for (int i = 0; i < 400; ++i) {
            const Vec3 at = mover().SetRandomDestination();
            bool onHip = false;
            for (const auto& who : roster.opponents) {
                const Vec3 hip = who->HipTransform()->Position();
                onHip = onHip || glm::distance(Vec2(hip.x, hip.z), Vec2(at.x, at.z)) < 0.05f;
            }
            if (onHip) {
                ++characters;
            } else {
                // A nearby point: within the drawn radius of the mover, on the mesh.
                EXPECT_LE(glm::distance(Vec2(at.x, at.z), Vec2(0, 0)), mover().patrolRadiusMax + 0.01f);
                EXPECT_GE(mover().RandomRadius(), mover().patrolRadiusMin);
            }
        }
        EXPECT_GE(characters, c.low);
        EXPECT_LE(characters, c.high);
    }
    EXPECT_EQ(chosen, 5 * 400);
}

TEST_F(Mover, ADestinationWithinStoppingDistancePlusNineCountsAsReachedOnceItsPathIsKnown) {
    // Stopping distance 0.5: the slack is 9.5 along the path.
    struct Case {
        Vec3 to;
        bool reached;
    };
    for (const Case& c : {Case{{0, 0, 9.3f}, true}, Case{{0, 0, 9.8f}, false}, Case{{-12, 0, -12}, false}}) {
        SCOPED_TRACE(c.to.z);
        reached = 0;
        agent().isStopped = true;  // the agent keeps still: only the path counts
        mover().SetDestination(c.to);
        EXPECT_FALSE(mover().HasReachedToDestination()) << "the path is still being computed";
        Step();
        // Chosen as a patrol destination would be, so that reaching it is announced.
        const bool first = mover().HasReachedToDestination();
        EXPECT_EQ(first, c.reached);
        EXPECT_GT(agent().remainingDistance(), 0.0f);
        EXPECT_EQ(reached, 0) << "set from outside, nothing is announced";
    }
    mover().SetRandomDestination();
    Step();
    reached = 0;
    if (mover().HasReachedToDestination()) {
        EXPECT_EQ(reached, 1);
        EXPECT_TRUE(agent().isStopped);
        mover().HasReachedToDestination();
        EXPECT_EQ(reached, 1) << "announced once per destination";
    }
}

}  // namespace
}  // namespace lf::test
