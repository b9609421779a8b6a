/*
 * Converts between Euler angles, directions and quaternions. ToEuler reads its angles out of the
 * matrix that Euler's multiplication order produces, so the two must change together.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace lf::math {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Snaps values just under a full turn to 0, so a tiny negative angle does not read as
    // 359.9999; -90 becomes 270.
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}

Vec3 ToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of qy*qx*qz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(q);
    // Row 1, column 2 (m12) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        // With x at 90 only y - z matters, so Euler(90, 30, 10) reads back as about (90, 20, 0).
        x = sx > 0 ? 1.5707964f : -1.5707964f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // `up` parallel to `forward` gives no right axis, so another axis stands in.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace lf::math
