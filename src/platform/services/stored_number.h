#pragma once
// How a stored value reads as a whole number when its meaning is plain: the number itself,
// or text that a person would read as that number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace lf {

// "500", "+500", " 500 ", "-20", "500.0", "500." read as the number. Anything else (empty, "5e2",
// "0x10", "1.5", "12abc", digits past the 64-bit range) is no number: nullopt.
std::optional<std::int64_t> WholeNumberFromText(std::string_view text);

// The value as a 32-bit integer, or nullopt when it lies outside that range.
std::optional<int> AsInt32(std::int64_t value);

}  // namespace lf
