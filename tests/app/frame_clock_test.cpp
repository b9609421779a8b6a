// The windowed game's frame lengths: wall-clock frames, the game clock held while the window is
// out of focus, and no catching up on the time away.
#include "app/frame_clock.h"

#include <gtest/gtest.h>

namespace lf::test {
namespace {

TEST(FrameClock, FramesFollowTheWallClockWithinLimits) {
    FrameClock clock(100.0);
    EXPECT_FLOAT_EQ(*clock.Tick(100.02), 0.02f);
    EXPECT_FLOAT_EQ(*clock.Tick(100.02), static_cast<float>(FrameClock::kMinFrame));  // never a zero frame
    EXPECT_FLOAT_EQ(*clock.Tick(105.0), static_cast<float>(FrameClock::kMaxFrame));   // a stall is one long frame
    EXPECT_FLOAT_EQ(*clock.Tick(105.01), 0.01f);
}

TEST(FrameClock, LosingFocusHoldsTheGameAndTheTimeAwayIsNotPlayed) {
    FrameClock clock(0.0);
    clock.Tick(0.016);
    clock.FocusLost();
    EXPECT_TRUE(clock.Paused());
    EXPECT_FALSE(clock.Tick(1.0).has_value());
    EXPECT_FALSE(clock.Tick(30.0).has_value());
    clock.FocusGained(60.0);
    EXPECT_FALSE(clock.Paused());
    EXPECT_FLOAT_EQ(*clock.Tick(60.016), 0.016f);
    // Focus gained without having been lost (a window manager's greeting) changes nothing.
    clock.FocusGained(90.0);
    EXPECT_FLOAT_EQ(*clock.Tick(60.05), 0.034f);
}

}  // namespace
}  // namespace lf::test
