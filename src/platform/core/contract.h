#pragma once
// Programmer errors: a stale handle, a call in the wrong phase. They are not data failures
// (those are Results): debug and sanitizer builds stop at the faulty call, release builds log
// it and carry on with the call doing nothing.
#include <string_view>

namespace lf {

// Logs `what` as an error; in a build without NDEBUG also aborts (after the log line).
void ContractViolation(std::string_view what);

}  // namespace lf
