// Abbreviated numbers on the HUD and the ten count-up steps.
#include <gtest/gtest.h>

#include "ui/number_format.h"

namespace lf {
namespace {

// Values below 1000, negative ones included, are rounded to a whole number and get no unit, so
// 999.6 reads 1000 and not 1K. Above that, trailing zeros are dropped and B is the largest unit,
// however long the number gets. 1.005 has no exact double and the nearest one lies just below it,
// so rounding the binary value would turn 1005 into 1K; the table demands 1.01K.
TEST(NumberToDisplayText, AbbreviatesWithTwoDecimalsAtMost) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1500, "1.5K"},
        {1250, "1.25K"},
        {1005, "1.01K"},   // half away from zero on the exact decimal
        {1004, "1K"},
        {1125, "1.13K"},
        {999999, "1000K"},  // the unit is chosen before rounding
        {2500000, "2.5M"},
        {1000000, "1M"},
        {999999999, "1000M"},
        {1e9, "1B"},
        {1.5e9, "1.5B"},
        {2147483647, "2.15B"},
        {-20, "-20"},
        {-2500000, "-2500000"},  // below 1000: no abbreviation
        {999.4, "999"},
        {999.6, "1000"},
        {-0.4, "0"},
        {1030.0, "1.03K"},
        {1234.5, "1.23K"},
        {1e21, "1000000000000B"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(NumberToDisplayText(num), text) << num;
}

TEST(NumberToDisplayText, NonFiniteValuesDoNotBreakTheLabel) {
    EXPECT_EQ(NumberToDisplayText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(NumberToDisplayText(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(NumberToDisplayText(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

// Gives the kSteps labels in order and then one made from the target itself, so the final text
// does not depend on the sum of the steps.
std::vector<std::string> CountUpLabels(float first, float last, bool numberToDisplay, const std::string& sign = "") {
    CountUpSteps steps(first, last);
    std::vector<std::string> labels;
    for (int i = 0; i < CountUpSteps::kSteps; ++i) labels.push_back(CountUpText(sign, steps.Next(), numberToDisplay));
    labels.push_back(CountUpText(sign, last, numberToDisplay));
    return labels;
}

// From 980 to 1030 the step is 5, and labels above 1000 come in pairs: 1005 rounds up to 1.01K,
// the same text as 1010.
TEST(CountUp, TenEqualStepsThenTheExactTarget) {
    EXPECT_EQ(CountUpLabels(100, 150, true),
              (std::vector<std::string>{"105", "110", "115", "120", "125", "130", "135", "140", "145", "150", "150"}));
    // Passing a thousand switches to K on the way.
    EXPECT_EQ(CountUpLabels(980, 1030, true),
              (std::vector<std::string>{"985", "990", "995", "1K", "1.01K", "1.01K", "1.02K", "1.02K", "1.03K", "1.03K",
                                        "1.03K"}));
    // Counting down works too: the step is -3 here.
    EXPECT_EQ(CountUpLabels(10, -20, true).back(), "-20");
    // Plain text shows the float drift of repeated steps, up to 1.0000001; the last label, built
    // from the target, clears it.
    EXPECT_EQ(CountUpLabels(0, 1, false, "+"),
              (std::vector<std::string>{"+0.1", "+0.2", "+0.3", "+0.4", "+0.5", "+0.6", "+0.70000005", "+0.8000001",
                                        "+0.9000001", "+1.0000001", "+1"}));
}

// The value has to be formatted as a float: widened to double, 0.1f would need many more digits.
// Large values must not switch to an exponent.
TEST(CountUp, PlainTextIsShortestAndLocaleFree) {
    const std::pair<float, const char*> cases[] = {{105, "105"}, {1.5f, "1.5"}, {-20, "-20"}, {1e9f, "1000000000"},
                                                   {0.1f, "0.1"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(PlainNumberText(v), text) << v;
}

}  // namespace
}  // namespace lf
