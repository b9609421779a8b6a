#pragma once
// A joint between a body and a connected body (or the world): frames, per-axis freedom,
// angular limits and a drive toward a target rotation. Plain data, no engine types.
#include <cstdint>
#include <limits>

#include "platform/core/math.h"
#include "platform/physics/body_desc.h"

namespace lf {

// A joint of the physics world: slot and generation (handle.h). kNoJoint names none.
using JointHandle = Handle<struct JointTag>;
inline constexpr JointHandle kNoJoint{};

enum class JointMotion : std::uint8_t { Locked, Limited, Free };

struct JointDesc {
    enum class Kind : std::uint8_t { Configurable, Fixed };
    Kind kind = Kind::Configurable;
    BodyHandle body = kNoBody;
    BodyHandle connected = kNoBody;  // none: the joint holds the body to the world
    // In the body's frame. The connected frame is taken from the poses at creation, so the
    // joint starts at rest.
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    JointMotion linear[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    JointMotion angular[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
    float linearLimit = 0.0f;  // metres, symmetric, for Limited linear axes
    // Degrees: about the primary axis from low to high; about the other two, symmetric.
    float lowAngularXLimit = 0.0f;
    float highAngularXLimit = 0.0f;
    float angularYLimit = 0.0f;
    float angularZLimit = 0.0f;
    // Drive of the body's rotation, relative to its rest pose and in the joint's frame.
    Quat targetRotation{1, 0, 0, 0};
    float driveSpring = 0.0f;
    float driveDamper = 0.0f;
    float driveMaxForce = std::numeric_limits<float>::max();
    bool enableCollision = false;  // collide with the connected body
};

}  // namespace lf
