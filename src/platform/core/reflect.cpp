/*
 * Words a numeric range for messages, naming only the ends that are finite.
 */
#include "platform/core/reflect.h"

#include <cmath>
#include <cstdio>

namespace lf {

namespace {
std::string RangeNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}
}  // namespace

std::string FieldRange::Describe() const {
    const bool low = std::isfinite(min), high = std::isfinite(max);
    // The short "0 to 1" form implies both ends are allowed, so a range with an open end is
    // spelled out below.
    if (low && high && !minOpen && !maxOpen) return RangeNumber(min) + " to " + RangeNumber(max);
    std::string s;
    if (low) s = (minOpen ? "above " : "at least ") + RangeNumber(min);
    if (high) s += (s.empty() ? "" : ", ") + std::string(maxOpen ? "below " : "at most ") + RangeNumber(max);
    return s.empty() ? "any number" : s;
}

}  // namespace lf
