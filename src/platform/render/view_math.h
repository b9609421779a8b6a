#pragma once
// The one place that knows the world is left-handed (Y up, +Z forward, +X right): the view and
// projection matrices, and which winding faces the viewer. Cameras, the renderer and the shadow
// pass all build their matrices here; nothing else mentions handedness.
#include "platform/core/math.h"

namespace lf::view {

// World to eye space of a viewer at `position` looking along its rotated +Z. Scale is ignored.
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
// Eye space (+Z in front) to OpenGL clip space; `fovY` is the vertical field of view in degrees.
Mat4 Perspective(float fovY, float aspect, float nearPlane, float farPlane);
// An orthographic box in eye space, for the light's shadow map.
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// Our generated meshes wind each triangle so that cross(b - a, c - a) is its outward normal. In a
// left-handed world that is clockwise as the viewer sees a front face.
inline constexpr bool kFrontFacesClockwise = true;

}  // namespace lf::view
