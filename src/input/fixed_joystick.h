#pragma once
// The joystick whose background stays where the scene placed it: the whole behaviour is the base's.
#include "input/joystick.h"

namespace lf {

class FixedJoystick : public Joystick {
    LF_COMPONENT(FixedJoystick, Joystick)
};

}  // namespace lf
