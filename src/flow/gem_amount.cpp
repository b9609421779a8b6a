/*
 * Converts the gem total to and from its stored text, and does gem sums in long long so that the
 * sum itself cannot overflow before Saturate clamps it to int.
 */
#include "flow/gem_amount.h"

#include <charconv>
#include <limits>

namespace lf {

namespace {
int Saturate(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

int ParseGemAmount(std::string_view text) {
    // from_chars takes an optional '-' and digits, nothing else: no '+', no spaces.
    if (text.empty()) return 0;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Both tests are needed: "12a" parses as 12 without an error but stops short of the end, while
    // "3000000000" sets the range error.
    if (ec != std::errc{} || ptr != end) return 0;
    return value;
}

std::string GemAmountText(int amount) { return std::to_string(amount); }

int AddGems(int total, int value) { return Saturate(static_cast<long long>(total) + value); }
int SubtractGems(int total, int value) { return Saturate(static_cast<long long>(total) - value); }

}  // namespace lf
