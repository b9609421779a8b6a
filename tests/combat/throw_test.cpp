// How far the throw's impulse sends the body template: the figures the tuning aims at.
#include <gtest/gtest.h>

#include <cstdio>

#include "combat/combat_scene.h"
#include "throw_lab.h"

namespace lf::test {
namespace {

using throwlab::Release;

// Throws a body in three ways, from a still hold, in a turn and after a spin, and holds the
// measured flight to broad limits. Each test goes through Run, which has throwlab::Throw simulate
// the release, prints and records the figures, and checks that the simulation stayed finite and
// logged no errors. The tests then judge only height, distance, settling and joint gaps. This text
// explains a failed gap check in the two moving throws.
const char* const kSweepTearsJoints =
    "physics: continuous collision stops fast limbs short against their own body and pulls the joints apart";

class Throws : public CombatScene {
protected:
    throwlab::Figures Run(Release release, const char* name) {
        const throwlab::Figures f = throwlab::Throw(world, release);
        std::printf("[ figures  ] %s: released at %.2f m, peak %.2f m, landed after %.2f s %.1f m away, %.1f m away "
                    "at rest %.2f s after release (%.2f s after landing), widest joint gap %.3f m, fastest part %.1f m/s\n",
                    name, f.releaseHeight, f.peakHeight, f.landing, f.landingDistance, f.distance, f.timeToRest,
                    f.SettleTime(), f.widestGap, f.fastest);
        RecordProperty(std::string(name) + "_peak_m", std::to_string(f.peakHeight));
        RecordProperty(std::string(name) + "_distance_m", std::to_string(f.distance));
        RecordProperty(std::string(name) + "_rest_s", std::to_string(f.timeToRest));
        // Run returns a value, so it can't use gtest's ASSERT macros; after a failure here the
        // caller's checks still run.
        EXPECT_TRUE(f.finite) << f.error;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        return f;
    }
};

TEST_F(Throws, FromAStillHoldTheImpulseSendsItAFewMetresUpAndItSettlesSoon) {
    const auto f = Run(Release::Still, "still");
    EXPECT_GT(f.peakHeight - f.releaseHeight, 1.5f);
    EXPECT_LT(f.peakHeight, 6.0f);
    EXPECT_LT(f.distance, 3.0f);  // the throw pushes up only
    EXPECT_GT(f.timeToRest, 0.0f);
    EXPECT_LT(f.timeToRest, 6.0f);
    EXPECT_LT(f.widestGap, 0.2f);
}

TEST_F(Throws, ReleasedInAStickTurnItFliesSeveralMetres) {
    const auto f = Run(Release::Turning, "turning");
    EXPECT_GT(f.peakHeight - f.releaseHeight, 1.5f);
    EXPECT_GT(f.distance, 5.0f);
    EXPECT_GT(f.SettleTime(), 0.0f);
    // Settling is counted from the landing, so a long flight doesn't use up the six seconds.
    EXPECT_LT(f.SettleTime(), 6.0f) << "at rest within 6 s of coming down";
    EXPECT_LT(f.widestGap, 0.5f) << kSweepTearsJoints;
}

TEST_F(Throws, FlungAfterASpinItLeavesTheArena) {
    const auto f = Run(Release::Spun, "spun");
    EXPECT_GT(f.distance, 20.0f);  // arenas are about 12 m across
    EXPECT_GT(f.SettleTime(), 0.0f);
    EXPECT_LT(f.SettleTime(), 6.0f) << "at rest within 6 s of coming down";
    EXPECT_LT(f.widestGap, 0.5f) << kSweepTearsJoints;
}

}  // namespace
}  // namespace lf::test
