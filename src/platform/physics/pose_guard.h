#pragma once
// What counts as a body gone wrong: a NaN or infinite value anywhere in its state, a speed
// beyond any the game can produce, or a position far outside any arena. Such a body is put
// back to its last good pose at rest where it is found, before its state reaches anything else,
// and reported once (not once per step) by its object path.
#include <string>

#include "platform/core/math.h"

namespace lf {

struct PoseLimits {
    float maxSpeed = 1000.0f;      // m/s
    float maxPosition = 1.0e5f;    // m, on any axis
};

enum class PoseFault { None, NotFinite, TooFast, TooFar };

PoseFault CheckPose(const Vec3& position, const Quat& rotation, const Vec3& velocity,
                    const Vec3& angularVelocity, const PoseLimits& limits = {});
const char* PoseFaultName(PoseFault fault);
// The log line for a body caught gone wrong (`fault`), or caught sharing a step with one (None).
std::string DescribePoseFault(const std::string& objectPath, PoseFault fault);

}  // namespace lf
