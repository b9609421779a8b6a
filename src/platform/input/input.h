#pragma once
// Keyboard and pointer state of the running world, for game code. "Down" and "Up" read true
// during the frame in which the change was delivered; GetKey while the key is held.
//
//   if (Input::GetKeyDown(KeyCode::Space)) PlayEffect();
#include "platform/core/math.h"
#include "platform/input/key_code.h"

namespace lf {

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The last position of any pointer, in screen pixels (origin bottom left).
    static Vec2 MousePosition();
    // The last position of one pointer (0 the mouse or first finger, up to 9 further fingers).
    static Vec2 PointerPosition(int pointerId);
    // Pointer 0 (the mouse's left button or the first finger).
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static int TouchCount();
    // A gamepad's left stick, each axis -1..1, y up; (0, 0) without a gamepad.
    static Vec2 GamepadStick();
};

}  // namespace lf
