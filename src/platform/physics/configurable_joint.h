#pragma once
// A joint with each of its six axes locked, limited or free, angular limits, and a drive
// that turns the body toward `targetRotation`: the body's rotation relative to where it stood
// when the joint was built, in the joint's frame (X = axis, Y = secondaryAxis, Z = X x Y).
#include <limits>

#include "platform/physics/joint.h"

namespace lf {

struct JointDrive {
    static constexpr const char* kTypeName = "JointDrive";
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = std::numeric_limits<float>::max();
};

class ConfigurableJoint : public Joint {
    LF_COMPONENT(ConfigurableJoint, Joint)
public:
    const Vec3& SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vec3& axis);
    JointMotion XMotion() const { return xMotion_; }
    JointMotion YMotion() const { return yMotion_; }
    JointMotion ZMotion() const { return zMotion_; }
    JointMotion AngularXMotion() const { return angularXMotion_; }
    JointMotion AngularYMotion() const { return angularYMotion_; }
    JointMotion AngularZMotion() const { return angularZMotion_; }
    void SetLinearMotion(JointMotion x, JointMotion y, JointMotion z);
    void SetAngularMotion(JointMotion x, JointMotion y, JointMotion z);
    void SetLinearLimit(float limit);
    // Degrees.
    void SetAngularXLimits(float low, float high);
    void SetAngularYLimit(float limit);
    void SetAngularZLimit(float limit);

    const Quat& TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(const Quat& target);
    const JointDrive& SlerpDrive() const { return slerpDrive_; }
    void SetSlerpDrive(const JointDrive& drive);
    // The body's present rotation in the terms of targetRotation (identity when not built).
    Quat CurrentRotation() const;

    void Reflect(Reflector& r) override;

protected:
    JointDesc Describe() const override;

private:
    void ApplyDrive();
    Vec3 secondaryAxis_{0, 1, 0};
    JointMotion xMotion_ = JointMotion::Free;
    JointMotion yMotion_ = JointMotion::Free;
    JointMotion zMotion_ = JointMotion::Free;
    JointMotion angularXMotion_ = JointMotion::Free;
    JointMotion angularYMotion_ = JointMotion::Free;
    JointMotion angularZMotion_ = JointMotion::Free;
    float linearLimit_ = 0;
    float lowAngularXLimit_ = 0;
    float highAngularXLimit_ = 0;
    float angularYLimit_ = 0;
    float angularZLimit_ = 0;
    Quat targetRotation_{1, 0, 0, 0};
    JointDrive slerpDrive_;
};

}  // namespace lf
