#pragma once
// ASSERT_TRUE(Succeeded(world.LoadSceneNow(0))): on failure the test prints the Result's message.
#include <gtest/gtest.h>

#include "platform/core/result.h"

namespace lf {

template <class T>
::testing::AssertionResult Succeeded(const Result<T>& result) {
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.Message();
}

}  // namespace lf
