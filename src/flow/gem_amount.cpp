/*
 * Formats gem totals as decimal text and does their sums in 64 bits before clamping to int.
 */
#include "flow/gem_amount.h"

#include <limits>

namespace lf {

namespace {
int Saturate(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

std::string GemAmountText(int amount) { return std::to_string(amount); }

// The cast must come before the addition: 2147483647 + 1 would overflow as int.
int AddGems(int total, int value) { return Saturate(static_cast<long long>(total) + value); }
// Zero is no floor here: 10 - 30 gives -20.
int SubtractGems(int total, int value) { return Saturate(static_cast<long long>(total) - value); }

}  // namespace lf
