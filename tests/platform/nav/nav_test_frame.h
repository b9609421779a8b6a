#pragma once
// The frame time the navigation tests step with.
namespace lf::navtest {
inline constexpr float kDt = 1.0f / 60.0f;
}  // namespace lf::navtest
