#pragma once
// A piece of an endless belt: every physics step it moves `speed` along `direction` in its own
// axes (a fixed distance per step), and when it meets the start marker (a collider tagged
// "StartPos") it jumps back to z = restartZ (368) in its parent's space, keeping its x and y
// (its lane).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class RoadMover : public Component {
    LF_COMPONENT(RoadMover, Component)
public:
    // How far along its parent's z a piece jumps back to; its x and y (its lane) stay.
    float restartZ = 368;

    Vec3 direction{0, 0, 0};
    float speed = 1.5f;

    void Reflect(Reflector& r) override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace lf
