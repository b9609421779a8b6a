// The joystick's arithmetic: raw input, axis restriction, dead zone, clipping, handle offset
// and eight-way snapping with its exact limits.
#include <gtest/gtest.h>

#include <cmath>

#include "input/joystick_math.h"

namespace lf::joystick {
namespace {

// The whole drag step of the base joystick, minus the UI.
Vec2 DragInput(Vec2 pointer, Vec2 centre, Vec2 radius, float scale, AxisOptions options, float deadZone) {
    // The axis restriction comes before the length is measured, so the dead zone sees only the
    // axes in use. A pointer at (10, 90) with Horizontal becomes (0.1, 0), which a dead zone of
    // 0.2 swallows; measured first, its length of about 0.91 would have passed.
    const Vec2 raw = FormatInput(RawInput(pointer, centre, radius, scale), options);
    const Polar polar = ToPolar(raw);
    // Both vectors go in because either may be the answer: inside the rim the raw one is expected
    // (0.3 stays 0.3), beyond it the unit one (2 becomes 1).
    return ApplyDeadZone(raw, polar.magnitude, polar.normalised, deadZone);
}

// The last two fields have defaults so that most rows can leave them out. The rows that set them
// divide by radius times scale on each axis: (100, 25) over (200, 50) gives (0.5, 0.5), and 50
// over 50 * 2 gives 0.5.
struct DragCase {
    const char* what;
    Vec2 pointer;  // relative to a centre at (270, 150), radius (100, 100), scale 1 unless given
    AxisOptions options;
    float deadZone;
    Vec2 expected;
    Vec2 radius = {100, 100};
    float scale = 1;
};

TEST(JoystickMath, DragStepDeadZoneClippingAndAxes) {
    const DragCase cases[] = {
        {"on the centre with dead zone 0: m = 0 is not above it", {0, 0}, AxisOptions::Both, 0, {0, 0}},
        {"twice the radius to the right is clipped to the rim", {200, 0}, AxisOptions::Both, 0, {1, 0}},
        {"clipping keeps the direction", {300, 400}, AxisOptions::Both, 0, {0.6f, 0.8f}},
        {"inside the rim: unchanged", {30, -40}, AxisOptions::Both, 0, {0.3f, -0.4f}},
        {"exactly on the rim: unchanged", {0, 100}, AxisOptions::Both, 0, {0, 1}},
        {"at exactly the dead zone: zero", {50, 0}, AxisOptions::Both, 0.5f, {0, 0}},
        {"just outside the dead zone keeps its raw length", {30, 0}, AxisOptions::Both, 0.2f, {0.3f, 0}},
        {"Horizontal drops y", {50, 50}, AxisOptions::Horizontal, 0, {0.5f, 0}},
        {"Vertical drops x", {50, 50}, AxisOptions::Vertical, 0, {0, 0.5f}},
        {"dead zone is tested after the restriction", {10, 90}, AxisOptions::Horizontal, 0.2f, {0, 0}},
        {"restriction then clipping", {250, 250}, AxisOptions::Horizontal, 0, {1, 0}},
        {"an elliptic background scales each axis", {100, 25}, AxisOptions::Both, 0, {0.5f, 0.5f}, {200, 50}},
        {"the canvas scale factor divides", {50, 0}, AxisOptions::Both, 0, {0.5f, 0}, {50, 50}, 2},
        {"a background of no size reads zero, not NaN", {50, 50}, AxisOptions::Both, 0, {0, 0}, {0, 0}},
    };
    // A centre away from the origin makes a missing subtraction of it show up in every row.
    const Vec2 centre{270, 150};
    for (const auto& c : cases) {
        const Vec2 in = DragInput(centre + c.pointer, centre, c.radius, c.scale, c.options, c.deadZone);
        EXPECT_NEAR(in.x, c.expected.x, 1e-6) << c.what;
        EXPECT_NEAR(in.y, c.expected.y, 1e-6) << c.what;
        // Whatever the row, the input never leaves the unit circle; the small allowance covers
        // float rounding in the normalised vector.
        EXPECT_LE(std::sqrt(in.x * in.x + in.y * in.y), 1.0f + 1e-6f) << c.what;
    }
}

// The two radii differ, so swapped axes would fail. The second offset is -0.5 * 100 * 2 = -100
// across and 0.5 * 80 * 2 = 80 up.
TEST(JoystickMath, HandleOffsetScalesByRadiusAndRange) {
    const Vec2 o = HandleOffset({1, 0}, {100, 80}, 1);
    EXPECT_FLOAT_EQ(o.x, 100);
    EXPECT_FLOAT_EQ(o.y, 0);
    const Vec2 o2 = HandleOffset({-0.5f, 0.5f}, {100, 80}, 2);
    EXPECT_FLOAT_EQ(o2.x, -100);
    EXPECT_FLOAT_EQ(o2.y, 80);
}

// The angle is unsigned, from 0 to 180: left and right both read 90, so the side has to come from
// the sign of the value being snapped. A vector as short as (1e-20, 0) is expected to read 0 like
// the zero vector, although its direction alone would give 90.
TEST(JoystickMath, AngleFromUp) {
    const std::pair<Vec2, float> cases[] = {{{0, 1}, 0},      {{1, 0}, 90},          {{0, -1}, 180}, {{-1, 0}, 90},
                                            {{1, 1}, 45},     {{0, 0}, 0},           {{1e-20f, 0}, 0},
                                            {{0, 1e-3f}, 0}};
    for (const auto& [v, a] : cases) EXPECT_NEAR(AngleFromUp(v), a, 1e-4) << v.x << "," << v.y;
}

// One component of the input: axis says which one it is, options what the joystick allows, and
// angle is that of the whole input vector from up.
struct SnapCase {
    float value;
    AxisOptions axis;
    AxisOptions options;
    float angle;
    float expected;
};

// With Both, the horizontal axis reports from 22.5 to 157.5 degrees and the vertical one up to
// 67.5 and from 112.5. Where the ranges overlap, as at 45, both report and give a diagonal. With
// any other option the angle is ignored: 0.2 at 10 degrees still snaps to 1.
TEST(JoystickMath, SnapFloatEightWaysWithInclusiveLimits) {
    const SnapCase cases[] = {
        {0, AxisOptions::Horizontal, AxisOptions::Both, 45, 0},
        // Not Both: any nonzero value snaps to its sign.
        {0.01f, AxisOptions::Vertical, AxisOptions::Vertical, 0, 1},
        {-0.3f, AxisOptions::Horizontal, AxisOptions::Horizontal, 90, -1},
        {0.2f, AxisOptions::Horizontal, AxisOptions::Vertical, 10, 1},
        // Horizontal axis: silent within 22.5 degrees of up or down; the limits report.
        {0.3f, AxisOptions::Horizontal, AxisOptions::Both, 20, 0},
        {0.3f, AxisOptions::Horizontal, AxisOptions::Both, 22.4999f, 0},
        {0.3f, AxisOptions::Horizontal, AxisOptions::Both, 22.5f, 1},
        {0.3f, AxisOptions::Horizontal, AxisOptions::Both, 45, 1},
        {-0.3f, AxisOptions::Horizontal, AxisOptions::Both, 157.5f, -1},
        {-0.3f, AxisOptions::Horizontal, AxisOptions::Both, 157.5001f, 0},
        // Vertical axis: silent within 22.5 degrees of the horizontal; the limits report.
        {0.3f, AxisOptions::Vertical, AxisOptions::Both, 67.5f, 1},
        {0.3f, AxisOptions::Vertical, AxisOptions::Both, 67.5001f, 0},
        {-0.3f, AxisOptions::Vertical, AxisOptions::Both, 112.4999f, 0},
        {-0.3f, AxisOptions::Vertical, AxisOptions::Both, 112.5f, -1},
        {0.9f, AxisOptions::Vertical, AxisOptions::Both, 10, 1},
        // Any other axis: the value as it is.
        {0.42f, AxisOptions::Both, AxisOptions::Both, 45, 0.42f},
    };
    // Exact comparison holds here because a result is 0, 1, -1 or the value passed through
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(SnapFloat(c.value, c.axis, c.options, c.angle), c.expected)
            << c.value << " axis " << static_cast<int>(c.axis) << " angle " << c.angle;
}

TEST(JoystickMath, SnappedEightDirectionsFromInputs) {
    // Both flags set: eight directions by the angle of the stored input.
    const std::pair<Vec2, Vec2> cases[] = {
        {{std::sin(20 * 0.0174533f), std::cos(20 * 0.0174533f)}, {0, 1}},   // 20 degrees right of up
        {{std::sin(45 * 0.0174533f), std::cos(45 * 0.0174533f)}, {1, 1}},   // diagonal
        {{std::sin(80 * 0.0174533f), std::cos(80 * 0.0174533f)}, {1, 0}},   // near the horizontal
        {{-0.5f, -0.5f}, {-1, -1}},
        {{-0.1f, -0.9f}, {0, -1}},
    };
    for (const auto& [in, expected] : cases) {
        // One angle, taken from the whole vector, serves both axes. For (-0.1, -0.9) it is about
        // 173.7 degrees: past 157.5, so x reads 0, and past 112.5, so y reads -1.
        const float a = AngleFromUp(in);
        EXPECT_EQ(SnapFloat(in.x, AxisOptions::Horizontal, AxisOptions::Both, a), expected.x) << in.x << "," << in.y;
        EXPECT_EQ(SnapFloat(in.y, AxisOptions::Vertical, AxisOptions::Both, a), expected.y) << in.x << "," << in.y;
    }
}

}  // namespace
}  // namespace lf::joystick
