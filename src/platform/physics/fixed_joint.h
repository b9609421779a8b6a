#pragma once
// Holds its body rigidly to the connected body (or to the world) as they stood when built.
#include "platform/physics/joint.h"

namespace lf {

class FixedJoint : public Joint {
    LF_COMPONENT(FixedJoint, Joint)
protected:
    JointDesc Describe() const override;
};

}  // namespace lf
