#pragma once
// The first and last bone joints of a rope of jointed segments, for the scene to use.
#include "platform/core/component.h"

namespace lf {

class FixedJoint;

class Rope : public Component {
    LF_COMPONENT(Rope, Component)
public:
    Ref<FixedJoint> firstBone;
    Ref<FixedJoint> lastBone;

    void Reflect(Reflector& r) override;
};

}  // namespace lf
