/*
 * Stores the settings of a six-axis joint, reads and writes its drive as JSON, and copies them
 * into the JointDesc the joint is built from. Edits take two routes. A new axis, motion or limit
 * goes through Changed, which drops the built joint so that a later sync makes it anew. A new
 * drive or target rotation goes through ApplyDrive, which updates the live joint.
 */
#include "platform/physics/configurable_joint.h"

#include "platform/core/field_traits.h"
#include "platform/physics/physics_module.h"

LF_ENUM_NAMES(lf::JointMotion, "Locked", "Limited", "Free")

namespace lf {

// {"positionSpring": s, "positionDamper": d, "maximumForce": f}; each key optional.
template <>
struct FieldTraits<JointDrive> {
    static constexpr const char* name = "JointDrive";
    static nlohmann::json Write(const JointDrive& d, const PathContext&) {
        nlohmann::json j{{"positionSpring", d.positionSpring}, {"positionDamper", d.positionDamper}};
        // JSON has no number for infinity or NaN, so a force that is not finite is written as
        // null.
        j["maximumForce"] = std::isfinite(d.maximumForce) ? nlohmann::json(d.maximumForce) : nlohmann::json(nullptr);
        return j;
    }
    static Result<> Read(const nlohmann::json& j, JointDrive& d, const PathContext&) {
        if (!j.is_object()) return detail::Expected("{\"positionSpring\", \"positionDamper\", \"maximumForce\"}", j);
        // Parsed into a local, so a bad key or value leaves the caller's drive as it was. Keys
        // left out take the JointDrive defaults, not the values d held before.
        JointDrive out;
        for (const auto& [key, v] : j.items()) {
            // Picks the member the key names; null marks an unknown key, which is refused so that
            // a misspelt name is reported and not silently dropped.
            float* f = key == "positionSpring"   ? &out.positionSpring
                       : key == "positionDamper" ? &out.positionDamper
                       : key == "maximumForce"   ? &out.maximumForce
                                                 : nullptr;
            if (!f) return Failure("unknown key \"" + key + "\" (expected positionSpring, positionDamper, maximumForce)");
            if (auto read = detail::ReadFloat(v, *f); !read) return std::move(read).WithinField(key);
            // The drive is registered without a FieldRange, so its lower bound is checked here: 0
            // passes, -1 fails with the key named.
            if (*f < 0) return Failure("", "", key, detail::Describe(v) + " is out of range (allowed: at least 0)");
        }
        d = out;
        return {};
    }
};

LF_REGISTER_COMPONENT(ConfigurableJoint)

void ConfigurableJoint::Reflect(Reflector& r) {
    Joint::Reflect(r);
    r.Field("secondaryAxis", secondaryAxis_);
    r.Field("xMotion", xMotion_);
    r.Field("yMotion", yMotion_);
    r.Field("zMotion", zMotion_);
    r.Field("angularXMotion", angularXMotion_);
    r.Field("angularYMotion", angularYMotion_);
    r.Field("angularZMotion", angularZMotion_);
    r.Field("linearLimit", linearLimit_, FieldRange::AtLeast(0));
    // The x axis has two signed limits, so its range can be lopsided, such as -20 to 70 degrees,
    // while y and z take one non-negative number each.
    r.Field("lowAngularXLimit", lowAngularXLimit_, FieldRange::Between(-180, 180));
    r.Field("highAngularXLimit", highAngularXLimit_, FieldRange::Between(-180, 180));
    r.Field("angularYLimit", angularYLimit_, FieldRange::Between(0, 180));
    r.Field("angularZLimit", angularZLimit_, FieldRange::Between(0, 180));
    r.Field("targetRotation", targetRotation_);
    r.Field("slerpDrive", slerpDrive_);
}

JointDesc ConfigurableJoint::Describe() const {
    // The base part has to come first: assigned later, it would overwrite what is set below.
    JointDesc d = Joint::Describe();
    d.kind = JointDesc::Kind::Configurable;
    d.secondaryAxis = secondaryAxis_;
    d.linear[0] = xMotion_;
    d.linear[1] = yMotion_;
    d.linear[2] = zMotion_;
    d.angular[0] = angularXMotion_;
    d.angular[1] = angularYMotion_;
    d.angular[2] = angularZMotion_;
    d.linearLimit = linearLimit_;
    d.lowAngularXLimit = lowAngularXLimit_;
    d.highAngularXLimit = highAngularXLimit_;
    d.angularYLimit = angularYLimit_;
    d.angularZLimit = angularZLimit_;
    d.targetRotation = targetRotation_;
    d.driveSpring = slerpDrive_.positionSpring;
    d.driveDamper = slerpDrive_.positionDamper;
    d.driveMaxForce = slerpDrive_.maximumForce;
    return d;
}

void ConfigurableJoint::SetSecondaryAxis(const Vec3& axis) {
    secondaryAxis_ = axis;
    Changed();
}
// All three axes are taken in one call, so the built joint is dropped once and not once per axis.
void ConfigurableJoint::SetLinearMotion(JointMotion x, JointMotion y, JointMotion z) {
    xMotion_ = x;
    yMotion_ = y;
    zMotion_ = z;
    Changed();
}
void ConfigurableJoint::SetAngularMotion(JointMotion x, JointMotion y, JointMotion z) {
    angularXMotion_ = x;
    angularYMotion_ = y;
    angularZMotion_ = z;
    Changed();
}
void ConfigurableJoint::SetLinearLimit(float limit) {
    linearLimit_ = limit;
    Changed();
}
void ConfigurableJoint::SetAngularXLimits(float low, float high) {
    lowAngularXLimit_ = low;
    highAngularXLimit_ = high;
    Changed();
}
void ConfigurableJoint::SetAngularYLimit(float limit) {
    angularYLimit_ = limit;
    Changed();
}
void ConfigurableJoint::SetAngularZLimit(float limit) {
    angularZLimit_ = limit;
    Changed();
}

void ConfigurableJoint::SetTargetRotation(const Quat& target) {
    // A target holding NaN or infinity is ignored and the last one stays. Others are brought to
    // unit length, as only a unit quaternion is a pure rotation; glm turns an all-zero one into
    // identity.
    if (!math::IsFinite(target)) return;
    targetRotation_ = glm::normalize(target);
    ApplyDrive();
}

void ConfigurableJoint::SetSlerpDrive(const JointDrive& drive) {
    slerpDrive_ = drive;
    ApplyDrive();
}

void ConfigurableJoint::ApplyDrive() {
    // The drive changes in place: the joint keeps its frames and its bodies keep moving.
    if (PhysicsModule* m = Module(); m && Handle() != kNoJoint)
        m->BackendInternal().SetJointDrive(Handle(), targetRotation_, slerpDrive_.positionSpring, slerpDrive_.positionDamper,
                                   slerpDrive_.maximumForce);
}

Quat ConfigurableJoint::CurrentRotation() const {
    PhysicsModule* m = Module();
    // IsBuilt syncs before it answers, so a joint still waiting to be built gets its chance, and
    // Handle() must be read only after it.
    if (!m || !IsBuilt()) return math::Identity();
    return m->BackendInternal().JointRotation(Handle());
}

}  // namespace lf
