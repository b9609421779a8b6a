#pragma once
// Runs a call that breaks an engine contract (a stale handle, say): where assertions are on
// (debug and sanitizer builds) it must stop the program with `message` on stderr; in release it
// must log `message` as an error and return. Either way the caller then checks that nothing else
// was touched (in debug the call ran in a child process, so nothing was).
#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"

namespace lf::test {

template <class Fn>
void ExpectContractReport(Fn&& call, const std::string& message) {
#ifdef NDEBUG
    LogCapture log;
    call();
    ASSERT_EQ(log.lines.size(), 1u) << message;
    EXPECT_EQ(log.levels[0], LogLevel::Error);
    EXPECT_NE(log.lines[0].find(message), std::string::npos) << log.lines[0];
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(call(), message);
#endif
}

}  // namespace lf::test
