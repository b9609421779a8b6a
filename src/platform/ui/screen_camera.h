#pragma once
// What the UI layer needs of a camera: the conversions between world space and screen pixels.
// The renderer's camera implements it; screen-space-overlay canvases need no camera at all.
#include "platform/core/math.h"
#include "platform/ui/ray.h"

namespace lf {

class IScreenCamera {
public:
    virtual ~IScreenCamera() = default;
    // (x, y) in screen pixels, origin bottom left; z is the distance in front of the camera.
    virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
    // The world point at screen (x, y) and distance z in front of the camera.
    virtual Vec3 ScreenToWorldPoint(const Vec3& screen) const = 0;
    virtual Ray ScreenPointToRay(const Vec2& screen) const = 0;
    // The camera's world rotation; a camera-space canvas faces the camera with it.
    virtual Quat ViewRotation() const = 0;
};

}  // namespace lf
