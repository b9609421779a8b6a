/*
 * Reads stored text as a whole number by narrowing a view of it step by step (spaces, zero
 * fraction, sign, digits) without copying, and separately narrows a 64-bit value to int, so a
 * caller can tell text that is no number from a number too big.
 */
#include "platform/services/stored_number.h"

#include <charconv>
#include <limits>

namespace lf {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::optional<std::int64_t> WholeNumberFromText(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // A fraction of zeros only ("500.0") says nothing more than the whole number.
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        // "500." passes too, as nothing follows the dot; "1.5" and "1.0.0" stop here.
        if (text.find_first_not_of('0', dot + 1) != std::string_view::npos) return std::nullopt;
        text = text.substr(0, dot);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // ".0" is empty by now and "+-5" still has a sign; both are refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Digits as an unsigned magnitude, so that -9223372036854775808 fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
    // Parsing stops at the first non-digit, so "12abc" ends early and must be refused here.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
        if (magnitude > kMaxPositive) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    // The minimum has no positive counterpart in 64 bits, so it is returned directly instead of
    // negated.
    return magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(magnitude);
}

std::optional<int> AsInt32(std::int64_t value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace lf
