/*
 * Scales an object by the absolute value of a sine, added to the scale read once in Start.
 */
#include "level_props/pulser.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(Pulser)

void Pulser::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("speed", speed);
    r.Field("axis", axis);
    r.Field("scaleAmount", scaleAmount);
    r.Field("pause", pause);
    r.State("factor", factor_);
    r.State("time", time_);
    r.State("originalScale", originalScale_);
}

void Pulser::Start() { originalScale_ = transform().LocalScale(); }

void Pulser::Update() {
    const float clock = static_cast<float>(Time::Now());
    if (pause) {
        // Carrying the phase start along with the clock makes the first frame after a pause begin
        // near sine 0, so the scale drops back to about its original.
        time_ = clock;
        return;
    }
    factor_ = scaleAmount * std::fabs(std::sin((clock - time_) * speed));
    transform().SetLocalScale(originalScale_ + axis * factor_);
}

}  // namespace lf
