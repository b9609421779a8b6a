/*
 * Tests a body's state against limits in a fixed order and returns the first fault met, which the
 * two functions below turn into text for the log.
 */
#include "platform/physics/pose_guard.h"

#include <cmath>

namespace lf {

PoseFault CheckPose(const Vec3& position, const Quat& rotation, const Vec3& velocity,
                    const Vec3& angularVelocity, const PoseLimits& limits) {
    // Goes first because comparisons with NaN are false, so a NaN position or velocity would slip
    // through both limit tests below.
    if (!math::IsFinite(position) || !math::IsFinite(rotation) || !math::IsFinite(velocity) ||
        !math::IsFinite(angularVelocity))
        return PoseFault::NotFinite;
    if (std::fabs(position.x) > limits.maxPosition || std::fabs(position.y) > limits.maxPosition ||
        std::fabs(position.z) > limits.maxPosition)
        return PoseFault::TooFar;
    // Compares squares to spare a root: (800, 700, 0) gives 1,130,000, above 1000 squared, so it
    // is too fast. Angular velocity has no upper limit.
    if (glm::dot(velocity, velocity) > limits.maxSpeed * limits.maxSpeed) return PoseFault::TooFast;
    return PoseFault::None;
}

const char* PoseFaultName(PoseFault fault) {
    switch (fault) {
        case PoseFault::None: return "none";
        case PoseFault::NotFinite: return "a value that is not a finite number";
        case PoseFault::TooFast: return "a speed above the limit";
        case PoseFault::TooFar: return "a position beyond the limit";
    }
    return "unknown";
}

std::string DescribePoseFault(const std::string& objectPath, PoseFault fault) {
    const std::string what = fault == PoseFault::None ? std::string("shared a step with a body gone wrong")
                                                      : std::string("reached ") + PoseFaultName(fault);
    return "Physics: '" + objectPath + "' " + what +
           "; reset to its last good pose at rest (reported once: it is reset again without a word)";
}

}  // namespace lf
