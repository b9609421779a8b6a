// The --fps readout's arithmetic: a window of the last second, hitches leaving it, and a ring
// that overflows without skewing the rate.
#include "app/frame_rate_meter.h"

#include <gtest/gtest.h>

namespace lf::test {
namespace {

TEST(FrameRateMeter, NothingBeforeTheFirstFrame) {
    const FrameRateMeter meter;
    EXPECT_EQ(meter.FramesPerSecond(), 0);
    EXPECT_EQ(meter.SlowestMs(), 0);
}

TEST(FrameRateMeter, RateAndSlowestOfTheLastSecond) {
    FrameRateMeter meter;
    const double frame = 1.0 / 64;  // exact in binary, so "a second ago" falls on a frame's end
    double now = 10;
    for (int i = 0; i < 128; ++i) meter.Add(now += frame, frame);
    // Two seconds of 64 fps: only the last second's 64 frames count (the one ending exactly a
    // second ago is out).
    EXPECT_EQ(meter.Count(), 64u);
    EXPECT_DOUBLE_EQ(meter.FramesPerSecond(), 64);
    EXPECT_DOUBLE_EQ(meter.SlowestMs(), 15.625);
    // From the first frames on, the rate is already the frames' own.
    FrameRateMeter young;
    young.Add(0.01, 0.01);
    young.Add(0.02, 0.01);
    EXPECT_NEAR(young.FramesPerSecond(), 100, 1e-6);
}

TEST(FrameRateMeter, AHitchShowsForOneSecondThenLeaves) {
    FrameRateMeter meter;
    const double frame = 1.0 / 64;
    double now = 0;
    for (int i = 0; i < 64; ++i) meter.Add(now += frame, frame);
    meter.Add(now += 0.125, 0.125);
    EXPECT_DOUBLE_EQ(meter.SlowestMs(), 125);
    // The first 8 frames left as it came: 56 of them and the hitch fill the second.
    EXPECT_DOUBLE_EQ(meter.FramesPerSecond(), 57);
    // 63 more frames: the hitch ended 63/64 s ago and still shows...
    for (int i = 0; i < 63; ++i) meter.Add(now += frame, frame);
    EXPECT_DOUBLE_EQ(meter.SlowestMs(), 125);
    // ...until the frame that makes it a second old.
    meter.Add(now += frame, frame);
    EXPECT_DOUBLE_EQ(meter.SlowestMs(), 15.625);
    EXPECT_DOUBLE_EQ(meter.FramesPerSecond(), 64);
}

TEST(FrameRateMeter, TwoSlowFramesTheLaterOneOutlivesTheFirst) {
    FrameRateMeter meter;
    meter.Add(1.0, 0.09);
    meter.Add(1.5, 0.05);
    meter.Add(2.1, 0.01);  // the 90 ms frame is now older than a second
    EXPECT_NEAR(meter.SlowestMs(), 50, 1e-9);
    EXPECT_EQ(meter.Count(), 2u);
}

TEST(FrameRateMeter, FramesFasterThanTheRingHoldsKeepTheRateRight) {
    FrameRateMeter meter;
    const double frame = 1.0 / 2000;  // twice the ring's capacity in a second
    double now = 0;
    for (int i = 0; i < 4000; ++i) meter.Add(now += frame, frame);
    EXPECT_EQ(meter.Count(), FrameRateMeter::kCapacity);
    EXPECT_NEAR(meter.FramesPerSecond(), 2000, 1e-3);
}

}  // namespace
}  // namespace lf::test
