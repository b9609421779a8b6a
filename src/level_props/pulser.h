#pragma once
// Pulses its object's scale: originalScale + axis * scaleAmount * |sin((clock - phase start) * speed)|,
// so the scale only grows from where it started and comes back twice per period of the sine.
// A pause holds the scale where it is; the pulse starts again from phase 0 when it is lifted.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Pulser : public Component {
    LF_COMPONENT(Pulser, Component)
public:
    float speed = 0;  // radians of phase per second
    Vec3 axis{0, 0, 0};
    float scaleAmount = 0;
    bool pause = false;

    float Factor() const { return factor_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    float factor_ = 0;
    float time_ = 0;  // the clock at phase 0
    Vec3 originalScale_{1, 1, 1};
};

}  // namespace lf
