// The browser build's stand-ins for floating-point to_chars and from_chars, held to the standard
// library's own on the values the game prints and the option texts it reads.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/std_compat.h"

namespace lf {
namespace {

// to_chars writes no terminating null, so the string is cut at r.ptr. A failed conversion becomes
// a marker that no number's text can equal.
std::string Text(char* first, std::to_chars_result r) {
    return r.ec == std::errc{} ? std::string(first, r.ptr) : "<error>";
}

TEST(StdCompat, FixedTextMatchesToChars) {
    const double doubles[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 1234.5678, 1e15, 123456789012.0, 0.1, -1e-7, 99.995};
    for (double v : doubles) {
        // A negative precision selects the overload without one, which gives the shortest text
        // that reads back to the same value. At precision 0 the exact ties round to even: 0.5, 1.5
        // and 2.5 give 0, 2 and 2.
        for (int precision : {0, 2, -1}) {
            char want[400], got[400];
            const auto w = precision < 0
                               ? std::to_chars(want, want + sizeof want, v, std::chars_format::fixed)
                               : std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, precision);
            EXPECT_EQ(Text(got, internal::PrintfToCharsFixed(got, got + sizeof got, v, precision)), Text(want, w))
                << v << " at precision " << precision;
        }
    }
    // Floats need their own pass because the shortest text depends on the type: 0.1f prints as
    // 0.1, but widened to double it would need many more digits.
    const float floats[] = {0.0f, 0.1f, 0.5f, 1.25f, 3.14159f, -7.3f, 100.0f, 1e-3f, 16777216.0f, 0.30000001f};
    for (float v : floats) {
        char want[64], got[64];
        const auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
        EXPECT_EQ(Text(got, internal::PrintfToCharsFixed(got, got + sizeof got, v)), Text(want, w)) << v;
    }
}

TEST(StdCompat, FixedTextReportsATooSmallBuffer) {
    char small[3];
    // Four digits cannot fit in three chars; the two digits of 12 below can.
    EXPECT_EQ(internal::PrintfToCharsFixed(small, small + sizeof small, 1234.0, 0).ec, std::errc::value_too_large);
    EXPECT_EQ(internal::PrintfToCharsFixed(small, small + sizeof small, 12.0, 0).ec, std::errc{});
}

TEST(StdCompat, GeneralParsingMatchesFromChars) {
    // Several texts are ones strtod alone would read differently: it skips the blank in " 1",
    // takes the plus in "+1" and reads "0x10" as 16, where from_chars rejects the first two and
    // stops at the x after 0.
    const char* texts[] = {"1",    "-2.5", "0.0166666", "1/30",  "1e3",   "2.5E-2", "1e",  "1e+",       ".5",
                           "5.",   "-",    "",          ".",     "+1",    " 1",     "inf", "-Infinity", "NaN",
                           "infx", "in",   "0x10",      "1e400", "12abc", "--1",    "-0"};
    for (const char* text : texts) {
        const std::string s(text);
        double want = -99, got = -99;
        const auto w = std::from_chars(s.data(), s.data() + s.size(), want, std::chars_format::general);
        const auto g = internal::StrtodFromCharsGeneral(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(g.ec, w.ec) << '"' << text << '"';
        // The stop position must agree on failures too; for "1e" it is 1, before the unfinished
        // exponent.
        EXPECT_EQ(g.ptr - s.data(), w.ptr - s.data()) << '"' << text << '"';
        if (w.ec == std::errc{}) {
            // NaN never equals itself, so it cannot go through EXPECT_EQ.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
            else
                EXPECT_EQ(got, want) << '"' << text << '"';
            // -0 == 0 holds, so only the sign bit tells "-0" apart.
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << '"' << text << '"';
        }
    }
}

TEST(StdCompat, BitCastKeepsTheBits) {
    EXPECT_EQ(BitCast<std::uint32_t>(0.0f), 0u);
    EXPECT_EQ(BitCast<std::uint32_t>(-0.0f), 0x80000000u);
    EXPECT_EQ(BitCast<float>(0x3f800000u), 1.0f);
}

}  // namespace
}  // namespace lf
