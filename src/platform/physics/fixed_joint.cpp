/*
 * Adds only the Fixed kind to what the base joint describes.
 */
#include "platform/physics/fixed_joint.h"

namespace lf {

LF_REGISTER_COMPONENT(FixedJoint)

JointDesc FixedJoint::Describe() const {
    JointDesc d = Joint::Describe();
    d.kind = JointDesc::Kind::Fixed;
    return d;
}

}  // namespace lf
