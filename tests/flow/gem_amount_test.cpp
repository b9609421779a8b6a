// The stored gem total: decimal text of a 32-bit integer, anything else reads 0; sums saturate.
#include <gtest/gtest.h>

#include <limits>

#include "flow/gem_amount.h"

namespace lf {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The whole text must be a number in range: 2147483647 reads as itself, 2147483648 as 0 and not as
// the limit. Leading zeros pass, but a plus sign, a space or trailing letters give 0.
TEST(GemAmount, ParsesOnlyDecimal32BitText) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},           {"150", 150},     {"-20", -20},          {"2147483647", kMax},
        {"-2147483648", kMin}, {"007", 7},    {"", 0},               {"2147483648", 0},
        {"-2147483649", 0}, {"12abc", 0},     {"abc", 0},            {" 5", 0},
        {"5 ", 0},          {"1.5", 0},       {"1e3", 0},            {"+5", 0},
        {"-", 0},           {"0x10", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseGemAmount(text), expected) << '"' << text << '"';
}

TEST(GemAmount, TextRoundTrips) {
    // Includes both limits, because kMin has no positive counterpart in an int and would break a
    // conversion that negates first.
    for (int v : {0, 1, -20, 150, kMax, kMin}) EXPECT_EQ(ParseGemAmount(GemAmountText(v)), v);
    EXPECT_EQ(GemAmountText(-20), "-20");
}

TEST(GemAmount, SumsSaturateAtTheLimits) {
    struct Case {
        int total, value, added, subtracted;
    };
    // The first two rows stay in range, and the second shows that a total may go below zero. From
    // kMin, adding kMax gives exactly -1, while subtracting it stops at kMin.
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
