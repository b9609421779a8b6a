/*
 * Converts floating-point numbers to text and back with the conventions of std::to_chars and
 * std::from_chars. LASHFALL_HAS_FLOAT_CHARCONV decides at compile time whether the public
 * functions forward to the standard ones or to the printf and strtod versions in internal. The
 * printf side formats into a local buffer and copies the text out if it fits. The strtod side
 * scans the characters by hand to find where the number ends, then parses just that span.
 */
#include "platform/core/std_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace lf {

namespace internal {
namespace {

// All or nothing: text that does not fit leaves the caller's buffer untouched. A negative length,
// which is how snprintf reports failure, takes the same way out. No terminating null is written.
std::to_chars_result CopyOut(char* first, char* last, const char* text, int length) {
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc{}};
}

// The fewest digits after the point that read back as `value` (printf rounds correctly, so the
// first precision that reads back is the shortest).
template <class T>
std::to_chars_result ShortestFixed(char* first, char* last, T value) {
    // The largest double has 309 digits before the point; with a sign, the point and the
    // terminator that leaves room for 88 decimals.
    char text[400];
    int length = 0;
    for (int precision = 0; precision <= 60; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*f", precision, static_cast<double>(value));
        if (length < 0 || length >= static_cast<int>(sizeof text)) return {last, std::errc::value_too_large};
        // Compared as T, so a float stops at the digits a float needs: 0.1f widens to
        // 0.10000000149..., yet "0.1" already narrows back to it.
        if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
    }
    return CopyOut(first, last, text, length);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `word` (lower case) at `p`, in any case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    // The end is tested before each read, as the range need not be null-terminated. Setting bit
    // 0x20 lowers an ASCII letter.
    for (; *word; ++p, ++word)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

}  // namespace

std::to_chars_result PrintfToCharsFixed(char* first, char* last, double value, int precision) {
    if (precision < 0) return ShortestFixed(first, last, value);
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", precision, value);
    // snprintf returns the length it wanted, so this catches text that was cut short.
    if (length >= static_cast<int>(sizeof text)) return {last, std::errc::value_too_large};
    return CopyOut(first, last, text, length);
}

std::to_chars_result PrintfToCharsFixed(char* first, char* last, float value) {
    return ShortestFixed(first, last, value);
}

std::from_chars_result StrtodFromCharsGeneral(const char* first, const char* last, double& value) {
    // strtod also takes hexadecimal, leading spaces and '+', which from_chars does not: only an
    // optional minus, then "inf", "infinity", "nan", or digits with at most one point and an
    // exponent pass.
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // The longer word comes first, or "infinity" would match "inf" and leave "inity" unread.
    for (const char* word : {"infinity", "inf", "nan"}) {
        if (!StartsWithWord(p, last, word)) continue;
        const double special =
            word[0] == 'n' ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        value = negative ? -special : special;
        return {p + std::strlen(word), std::errc{}};
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." and "-" do not.
    bool digits = false;
    while (p != last && IsDigit(*p)) ++p, digits = true;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, digits = true;
    }
    if (!digits) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '-' || *e == '+')) ++e;
        const char* exponentStart = e;
        while (e != last && IsDigit(*e)) ++e;
        if (e != exponentStart) p = e;  // "1e" reads as 1, the 'e' left over
    }
    // The copy gives strtod its terminator and keeps it inside the scanned span: "0x10" yields 0
    // with the 'x' left over.
    const std::string text(first, p);
    // strtod does not reset errno on success, so an old ERANGE would be taken for its own.
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    // Out of range, as for "1e999", leaves `value` as it was but still points past the number.
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc{}};
}

}  // namespace internal

#if LASHFALL_HAS_FLOAT_CHARCONV

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    return precision < 0 ? std::to_chars(first, last, value, std::chars_format::fixed)
                         : std::to_chars(first, last, value, std::chars_format::fixed, precision);
}

std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}

std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    return internal::PrintfToCharsFixed(first, last, value, precision);
}

std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
    return internal::PrintfToCharsFixed(first, last, value);
}

std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value) {
    return internal::StrtodFromCharsGeneral(first, last, value);
}

#endif

}  // namespace lf
