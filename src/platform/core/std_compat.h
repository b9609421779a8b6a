#pragma once
// The few C++20 library pieces that the browser build's C++ library (LLVM 14's libc++, under
// emscripten) lacks: <coroutine> (it has <experimental/coroutine>, which its compiler accepts for
// C++20 coroutines), floating-point to_chars/from_chars, and bit_cast. The desktop build uses the
// standard ones as they are; code that needs these reaches them through lf:: names.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define LASHFALL_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define LASHFALL_COROUTINE_NAMESPACE std::experimental
#endif

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
#define LASHFALL_HAS_FLOAT_CHARCONV 1
#else
#define LASHFALL_HAS_FLOAT_CHARCONV 0
#endif

namespace lf {

template <class Promise = void>
using CoroutineHandle = LASHFALL_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using SuspendAlways = LASHFALL_COROUTINE_NAMESPACE::suspend_always;
using SuspendNever = LASHFALL_COROUTINE_NAMESPACE::suspend_never;

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Fixed notation: with `precision` digits after the point, or (precision < 0) the shortest
// digits that read back as the same value, as std::to_chars does.
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision);
std::to_chars_result ToCharsFixed(char* first, char* last, float value);
// A decimal in plain or scientific notation, as std::from_chars with chars_format::general.
std::from_chars_result FromCharsGeneral(const char* first, const char* last, double& value);

namespace internal {
// What the browser build uses in their place, built on printf and strtod; compiled everywhere so
// that the desktop's tests can hold them to the standard ones.
std::to_chars_result PrintfToCharsFixed(char* first, char* last, double value, int precision);
std::to_chars_result PrintfToCharsFixed(char* first, char* last, float value);
std::from_chars_result StrtodFromCharsGeneral(const char* first, const char* last, double& value);
}  // namespace internal

}  // namespace lf
