#pragma once
// The gem total as the preferences store keeps it: the decimal text of a 32-bit integer.
#include <string>
#include <string_view>

namespace lf {

// Our rule: text that is not a decimal 32-bit integer ("-" and digits only, in range) reads as 0.
int ParseGemAmount(std::string_view text);
std::string GemAmountText(int amount);

// Our rule: gem sums saturate at the 32-bit limits instead of wrapping.
int AddGems(int total, int value);
int SubtractGems(int total, int value);

}  // namespace lf
