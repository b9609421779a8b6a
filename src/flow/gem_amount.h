#pragma once
// The gem total as the preferences store keeps it: the decimal text of a 32-bit integer, read
// back by the store as a number (so "+150" and "150.0" read 150, text that is no number reads 0).
#include <string>
#include <string_view>

namespace lf {

std::string GemAmountText(int amount);

// Our rule: gem sums saturate at the 32-bit limits instead of wrapping.
int AddGems(int total, int value);
int SubtractGems(int total, int value);

}  // namespace lf
