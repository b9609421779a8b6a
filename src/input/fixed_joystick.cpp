#include "input/fixed_joystick.h"

namespace lf {
LF_REGISTER_COMPONENT(FixedJoystick)
}  // namespace lf
