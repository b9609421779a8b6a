#pragma once
// Conversions between screen pixels and UI rectangles. A null camera means an overlay canvas,
// whose world space is screen pixels.
#include "platform/core/math.h"

namespace lf {

class GameObject;
class IScreenCamera;
class RectTransform;

class RectTransformUtility {
public:
    // The screen point as a point in the rectangle's local plane (relative to its pivot).
    // False when the point's ray misses that plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   const IScreenCamera* camera, Vec2& local);
    // The screen point's ray meets the rectangle's plane inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                             const IScreenCamera* camera);
    // The screen point's ray meets the rectangle's plane at `world`.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   const IScreenCamera* camera, Vec3& world);
    // A world point in screen pixels: through the camera, or as (x, y) without one.
    static Vec2 WorldToScreenPoint(const IScreenCamera* camera, const Vec3& world);
    // The centre of a UI element's rectangle in screen pixels, seen through its canvas's
    // camera (input replays and tests press elements there). False when it is no UI element.
    static bool ElementScreenCenter(const GameObject& element, Vec2& out);
};

}  // namespace lf
