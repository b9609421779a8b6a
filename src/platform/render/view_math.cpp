/*
 * Builds the viewer and projection matrices with glm's explicit left-handed variants, so global
 * glm settings cannot change them.
 */
#include "platform/render/view_math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lf::view {

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    // The viewer's own placement in the world; its inverse brings world points into eye space.
    const Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(world);
}

Mat4 Perspective(float fovY, float aspect, float nearPlane, float farPlane) {
    // LH_NO puts depth in -1..1, as OpenGL expects by default.
    return glm::perspectiveLH_NO(fovY * math::Deg2Rad, aspect, nearPlane, farPlane);
}

Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane);
}

}  // namespace lf::view
