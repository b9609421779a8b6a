// The same scripted fights played at 30, 60 and 120 frames a second, and with uneven frames, keep
// their timings: the opponent's attack, strike, spin and fling; the boss mover's first aim; the
// patrol's linger at a reached destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/opponent_manager.h"
#include "opponents/boss_controller.h"
#include "opponents/mover_cadence.h"
#include "opponents/opponent_scene.h"
#include "platform/core/json_file.h"
#include "platform/core/random.h"

namespace lf::test {
namespace {

// Frame times played in turn, over and over.
struct FramePattern {
    const char* name;
    std::vector<float> frames;
    float Longest() const { return *std::max_element(frames.begin(), frames.end()); }
};

const FramePattern kSteady60{"60 fps", {1.0f / 60}};
const FramePattern kPatterns[] = {
    {"30 fps", {1.0f / 30}},
    kSteady60,
    {"120 fps", {1.0f / 120}},
    // Every fifth frame long: the frame a one-in-five mover runs on is not a typical one.
    {"uneven", {1.0f / 120, 1.0f / 120, 1.0f / 120, 1.0f / 120, 1.0f / 30}},
};

struct Timings {
    double lash = -1, strike = -1, spin = -1, flingAfterSpin = -1;  // the duel
    double bossFirstAim = -1;                                       // the boss2 mover
    double lingerEnd = -1;                                          // the patrol
};

// One headless world stepped by a frame pattern.
class PatternScene : public OpponentScene {
public:
    explicit PatternScene(const FramePattern& pattern) : pattern_(pattern) { Random::InitState(7); }
    void TestBody() override {}

    void Frame() { world.Step(pattern_.frames[frame_++ % pattern_.frames.size()]); }
    // Steps until `done` holds; the game time it held, or -1 after `seconds`.
    template <class F>
    double Until(F done, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            Frame();
            if (done()) return Now();
        }
        return -1;
    }

    // Red lashes at Blue, catches it, spins and flings it.
    void PlayDuel(Timings& t) {
        ASSERT_TRUE(LoadFrom("opponents", "duel.json"));
        Frame();
        StartGame();
        t.lash = Until([&] { return red().State() == CharacterState::GrabbedOpponent; }, 3);
        t.strike = Until([&] { return red().GrabReady(); }, 2);
        const Quat before = red().transform().Rotation();
        t.spin = Until([&] { return glm::dot(red().transform().Rotation(), before) < 0.99999f; }, 3);
        const double flung = Until([&] { return red().State() == CharacterState::Normal; }, 3);
        // The spin's length is drawn; what is timed is the rest.
        t.flingAfterSpin = flung - t.spin - red().SpinDuration(red().LastSpinDegrees());
    }

    // Red stands on its destination: the linger runs, then it chooses the next.
    void PlayLinger(Timings& t) {
        ASSERT_TRUE(LoadFrom("opponents", "duel.json"));
        Frame();
        Place("Blue", {20, 0, 20});  // nobody in reach: it only walks
        Place("Green", {-20, 0, 20});
        mover().SetDestination(red().transform().Position());
        StartGame();
        int chosen = 0;
        mover().OnStartNewDestinationEvent.Add(life_, [&chosen] { ++chosen; });
        const double start = Now();
        t.lingerEnd = Until([&] { return chosen > 0; }, 5) - start;
    }

    // The boss2 template hunts a random character: its first aim waits one re-aim interval.
    void PlayBossHunt(Timings& t) {
        Result<nlohmann::json> read = ReadJsonFile(std::string(LASHFALL_TEST_DATA) + "/opponents/boss_duel.json");
        ASSERT_TRUE(read.Ok()) << read.Message();
        nlohmann::json scene = *read;
        scene["objects"][2]["children"][0]["template"] = "boss2";
        ASSERT_TRUE(LoadJson(scene.dump()));
        Frame();
        // Off its own list, so that it hunts one of the other two.
        OpponentManager::Instance()->Remove(&Get<BossController>("OpponentManager/Boss"));
        Place("Blue", {12, 0, 12});
        NavMeshAgent& agent = Get<NavMeshAgent>("OpponentManager/Boss");
        StartGame();
        const double start = Now();
        t.bossFirstAim = Until([&] { return agent.hasPath(); }, 8) - start;
    }

private:
    FramePattern pattern_;
    size_t frame_ = 0;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

Timings Play(const FramePattern& pattern) {
    Timings t;
    PatternScene(pattern).PlayDuel(t);
    PatternScene(pattern).PlayLinger(t);
    PatternScene(pattern).PlayBossHunt(t);
    return t;
}

TEST(FrameRate, TheScriptedFightsKeepTheirTimingsAtAnyFrameRate) {
    const Timings base = Play(kSteady60);
    ASSERT_GT(base.lash, 0);
    ASSERT_GT(base.strike, base.lash);
    ASSERT_GT(base.spin, base.strike);
    EXPECT_NEAR(base.bossFirstAim, 5.0, 0.1);
    EXPECT_NEAR(base.lingerEnd, 2.0, 0.1);
    for (const FramePattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        const Timings t = Play(p);
        // What runs every frame keeps time to a frame of either run.
        const double frame = std::max(p.Longest(), kSteady60.Longest()) + 1e-6;
        EXPECT_NEAR(t.lash, base.lash, frame);
        EXPECT_NEAR(t.strike, base.strike, 2 * frame);
        EXPECT_NEAR(t.spin, base.spin, 2 * frame);
        EXPECT_NEAR(t.flingAfterSpin, base.flingAfterSpin, 2 * frame);
        // A mover runs on one frame in five: it keeps time to one of its runs.
        const double run = MoverCadence::kEvery * p.Longest() + frame;
        EXPECT_NEAR(t.bossFirstAim, base.bossFirstAim, run);
        EXPECT_NEAR(t.lingerEnd, base.lingerEnd, run);
    }
}

}  // namespace
}  // namespace lf::test
