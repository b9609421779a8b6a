#include "ui/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/std_compat.h"

namespace lf {

namespace {

// Beyond this many hundredths the decimals are below a double's precision anyway.
constexpr double kExactHundredthsLimit = 9.0e15;

// `hundredths` / 100 with at most two decimals and no trailing zeros: 150 -> "1.5".
std::string HundredthsText(long long hundredths) {
    const bool negative = hundredths < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(hundredths) : static_cast<unsigned long long>(hundredths);
    std::string s = negative ? "-" : "";
    s += std::to_string(magnitude / 100);
    const unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        s += '.';
        s += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) s += static_cast<char>('0' + fraction % 10);
    }
    return s;
}

// Rounds num / unit to hundredths, half away from zero. Whole numbers (every gem total) are
// divided exactly in integers, so 1005 / 1000 rounds up to 1.01 as a person would expect.
long long RoundedHundredths(double num, double unit) {
    const double absNum = std::fabs(num);
    if (absNum == std::floor(absNum) && absNum * 100 < kExactHundredthsLimit) {
        const long long n100 = static_cast<long long>(absNum) * 100;
        const long long u = static_cast<long long>(unit);
        long long q = n100 / u;
        if (2 * (n100 % u) >= u) ++q;
        return num < 0 ? -q : q;
    }
    return std::llround(num / unit * 100.0);
}

std::string FixedText(double value) {
    char buf[400];
    const auto r = ToCharsFixed(buf, buf + sizeof buf, value, 0);
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0");
}

std::string Abbreviated(double num, double unit, const char* suffix) {
    if (std::fabs(num / unit) * 100 >= kExactHundredthsLimit) return FixedText(std::round(num / unit)) + suffix;
    return HundredthsText(RoundedHundredths(num, unit)) + suffix;
}

}  // namespace

std::string NumberToDisplayText(double num) {
    if (std::isnan(num)) return "NaN";
    if (std::isinf(num)) return num > 0 ? "Infinity" : "-Infinity";
    if (num < 1000) {
        const double r = std::round(num);
        if (r == 0) return "0";  // no "-0" for small negatives
        if (std::fabs(r) < kExactHundredthsLimit) return std::to_string(static_cast<long long>(r));
        return FixedText(r);
    }
    if (num < 1e6) return Abbreviated(num, 1e3, "K");
    if (num < 1e9) return Abbreviated(num, 1e6, "M");
    return Abbreviated(num, 1e9, "B");
}

std::string PlainNumberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto r = ToCharsFixed(buf, buf + sizeof buf, value);
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0");
}

std::string CountUpText(const std::string& extraSign, float value, bool numberToDisplay) {
    return extraSign + (numberToDisplay ? NumberToDisplayText(value) : PlainNumberText(value));
}

}  // namespace lf
