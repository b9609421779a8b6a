#pragma once
// Makes a physical limb's joint drive aim at the pose of a matching animated limb, so a
// physics-driven body follows an animation while still reacting to hits.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class ConfigurableJoint;

class CopyLimb : public Component {
    LF_COMPONENT(CopyLimb, Component)
public:
    // The animated limb whose pose is copied.
    Ref<Transform> targetLimb;
    // This limb's joint, found at creation on the same object.
    Ref<ConfigurableJoint> cJoint;
    // targetLimb's local rotation at creation.
    Quat targetInitialRotation{1, 0, 0, 0};

    // The inverse of the animated limb's turn since creation: inverse(q) * q0.
    Quat copyRotation() const;
    static Quat CopyRotation(const Quat& current, const Quat& initial) { return glm::inverse(current) * initial; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace lf
