#pragma once
// Keyboard keys, with the lower-case names that input files and the command line use
// ("space", "a", "left", "f1").
#include <string_view>

#include "platform/core/field_traits.h"

namespace lf {

enum class KeyCode {
    None,
    Space, Return, Escape, Tab, Backspace,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// KeyCode::None for a name that names no key.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);

}  // namespace lf

LF_ENUM_NAMES(lf::KeyCode, "None", "Space", "Return", "Escape", "Tab", "Backspace", "LeftArrow", "RightArrow", "UpArrow",
              "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "A", "B",
              "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
              "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
              "Alpha8", "Alpha9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12")
