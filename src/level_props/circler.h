#pragma once
// Runs its object round a circle in its parent's x-y plane: each frame a step whose direction
// turns by speed * frame time radians, starting upward, clockwise (x right, y up). The step is
// `range` per sixtieth of a second, scaled by the frame time, so the circle's radius,
// about range * 60 / speed, is the same at any frame rate.
#include "platform/core/component.h"

namespace lf {

class Circler : public Component {
    LF_COMPONENT(Circler, Component)
public:
    // The step's length over a sixtieth of a second.
    static constexpr float kReferenceFrame = 1.0f / 60;

    float range = 0.1f;  // length of the step per kReferenceFrame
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
