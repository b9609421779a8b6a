#pragma once
// Which axes of the on-screen joystick report.
#include <cstdint>

#include "platform/core/field_traits.h"

namespace lf {

enum class AxisOptions : std::int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

}  // namespace lf

LF_ENUM_NAMES(lf::AxisOptions, "Both", "Horizontal", "Vertical")
