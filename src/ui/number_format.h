#pragma once
// How the HUD writes numbers: large totals abbreviated with K, M and B, and the ten-step
// count-up of a label from one amount to another.
#include <string>

namespace lf {

// Below 1000: the whole number, rounded. Then num / 1000 "K", num / 10^6 "M", num / 10^9 "B",
// each with at most two decimals and no trailing zeros. The unit is chosen before rounding,
// so 999999 reads "1000K". Our rule: the decimal separator is always a point.
std::string NumberToDisplayText(double num);

// A float as plain decimal text, the shortest that reads back the same ("105", "1.5").
std::string PlainNumberText(float value);

// The running value of a count-up: ten equal float steps from `first`; the label then ends on
// the exact target, whatever the steps added up to.
class CountUpSteps {
public:
    static constexpr int kSteps = 10;
    static constexpr float kStepSeconds = 0.05f;

    CountUpSteps(float first, float last) : inc_((last - first) / kSteps), running_(first) {}
    float Next() {
        running_ += inc_;
        return running_;
    }
    float Increment() const { return inc_; }

private:
    float inc_;
    float running_;
};

// A count-up label: `extraSign` then the value, abbreviated or plain.
std::string CountUpText(const std::string& extraSign, float value, bool numberToDisplay);

}  // namespace lf
