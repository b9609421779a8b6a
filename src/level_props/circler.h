#pragma once
// Runs its object round a circle in its parent's x-y plane: each frame a step of `range` whose
// direction turns by speed * frame time radians, starting upward, clockwise (x right, y up).
// The step does not scale with the frame time, so the circle is smaller at higher frame rates.
#include "platform/core/component.h"

namespace lf {

class Circler : public Component {
    LF_COMPONENT(Circler, Component)
public:
    float range = 0.1f;  // length of each frame's step
    float speed = 10;    // radians per second

    float TimeCounter() const { return timeCounter_; }

    void Reflect(Reflector& r) override;
    void Update() override;

private:
    float timeCounter_ = 0;
    float x_ = 0;
    float z_ = 0;
};

}  // namespace lf
