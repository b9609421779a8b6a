// Gem sums saturate at the 32-bit limits.
#include <gtest/gtest.h>

#include <limits>

#include "flow/gem_amount.h"

namespace lf {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(GemAmount, SumsSaturateAtTheLimits) {
    // One row checks both operations on the same pair, so a value that overflows in one direction
    // is also tried in the other.
    struct Case {
        int total, value, added, subtracted;
    };
    // For kMax - 10 and 250 the sum would pass the limit by 240 and stops at kMax, while the
    // difference, kMax - 260, fits.
    const Case cases[] = {
        {100, 50, 150, 50},
        {10, 30, 40, -20},
        {kMax - 10, 250, kMax, kMax - 260},
        {kMin + 10, -250, kMin, kMin + 260},
        {kMax, kMax, kMax, 0},
        {kMin, kMax, -1, kMin},
        {0, kMin, kMin, kMax},  // -kMin does not fit: saturates
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddGems(c.total, c.value), c.added) << c.total << " + " << c.value;
        EXPECT_EQ(SubtractGems(c.total, c.value), c.subtracted) << c.total << " - " << c.value;
    }
}

}  // namespace
}  // namespace lf
