#pragma once
// The joystick's arithmetic, apart from the UI: raw input from a pointer, axis restriction,
// dead zone and clipping, handle offset and eight-way snapping.
#include "input/axis_options.h"
#include "platform/core/math.h"

namespace lf::joystick {

// The pointer relative to the background's centre, where the rim reads 1 along each axis:
// (p - c) / (radius * scaleFactor). An axis with no extent reads 0.
Vec2 RawInput(Vec2 pointer, Vec2 centre, Vec2 radius, float scaleFactor);

// Keeps only the axes that report.
Vec2 FormatInput(Vec2 input, AxisOptions options);

// The base HandleInput step: zero at or inside the dead zone; clipped to the unit circle beyond
// length 1; otherwise unchanged (the dead zone cuts, it does not rescale).
Vec2 ApplyDeadZone(Vec2 input, float magnitude, Vec2 normalised, float deadZone);

// The length of `input` and its direction; (0, 0) for lengths of 0.00001 or less.
struct Polar {
    float magnitude;
    Vec2 normalised;
};
Polar ToPolar(Vec2 input);

// Where the handle sits, as an offset from the background's centre.
Vec2 HandleOffset(Vec2 input, Vec2 radius, float handleRange);

// The angle in degrees (0..180) between `input` and straight up; 0 for a vanishing input.
float AngleFromUp(Vec2 input);

// Snapping of one axis value (the eight-way stick). `axis` names the axis being read
// (Horizontal or Vertical); `options` is the joystick's axisOptions and `angle` AngleFromUp of
// the stored input. The limits 22.5 / 67.5 / 112.5 / 157.5 belong to the reporting side.
float SnapFloat(float value, AxisOptions axis, AxisOptions options, float angle);

}  // namespace lf::joystick
