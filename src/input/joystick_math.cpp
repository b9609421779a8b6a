/*
 * Turns a pointer position into a stick reading and a reading into a handle position, with
 * functions that hold no state. ToPolar supplies the length and direction that ApplyDeadZone
 * takes, and AngleFromUp the angle that SnapFloat takes.
 */
#include "input/joystick_math.h"

#include <algorithm>
#include <cmath>

namespace lf::joystick {

Vec2 RawInput(Vec2 pointer, Vec2 centre, Vec2 radius, float scaleFactor) {
    const float ex = radius.x * scaleFactor;
    const float ey = radius.y * scaleFactor;
    // Pointer 150, centre 100, radius 50 and scale 2 give 50 / 100 = 0.5.
    return {ex != 0 ? (pointer.x - centre.x) / ex : 0.0f, ey != 0 ? (pointer.y - centre.y) / ey : 0.0f};
}

Vec2 FormatInput(Vec2 input, AxisOptions options) {
    if (options == AxisOptions::Horizontal) input.y = 0;
    else if (options == AxisOptions::Vertical) input.x = 0;
    return input;
}

Vec2 ApplyDeadZone(Vec2 input, float magnitude, Vec2 normalised, float deadZone) {
    if (magnitude > deadZone) return magnitude > 1 ? normalised : input;
    return {0, 0};
}

Polar ToPolar(Vec2 input) {
    const float m = std::sqrt(input.x * input.x + input.y * input.y);
    if (m > 0.00001f) return {m, input / m};
    return {m, {0, 0}};
}

Vec2 HandleOffset(Vec2 input, Vec2 radius, float handleRange) {
    return {input.x * radius.x * handleRange, input.y * radius.y * handleRange};
}

float AngleFromUp(Vec2 input) {
    const float length = std::sqrt(input.x * input.x + input.y * input.y);
    if (length < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    const float cosine = std::clamp(input.y / length, -1.0f, 1.0f);
    return static_cast<float>(std::acos(cosine)) * 57.29578f;
}

float SnapFloat(float value, AxisOptions axis, AxisOptions options, float angle) {
    if (value == 0) return 0;
    const float sign = value > 0 ? 1.0f : -1.0f;
    if (options != AxisOptions::Both) return sign;
    // Input (0.3, 0.9) lies about 18 degrees from up, so x snaps to 0 and y to 1; (0.6, 0.6) at 45
    // degrees keeps both.
    if (axis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    if (axis == AxisOptions::Vertical) return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
    return value;
}

}  // namespace lf::joystick
