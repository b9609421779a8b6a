#pragma once
// A piece of an endless belt: every physics step it moves `speed` along `direction` in its own
// axes (a fixed distance per step), and when it meets the start marker (a collider tagged
// "StartPos") it jumps back to restartPosition, (0, 0, 368) by default, in its parent's space.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class RoadMover : public Component {
    LF_COMPONENT(RoadMover, Component)
public:
    // Where a piece jumps back to, in its parent's space.
    Vec3 restartPosition{0, 0, 368};

    Vec3 direction{0, 0, 0};
    float speed = 1.5f;

    void Reflect(Reflector& r) override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace lf
