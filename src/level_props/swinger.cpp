/*
 * Places an object by a sine of the clock, computing the position afresh on each unpaused frame,
 * so no error builds up.
 */
#include "level_props/swinger.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(Swinger)

void Swinger::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("offset", offset);
    r.Field("MaxRange", MaxRange);
    r.Field("speed", speed);
    r.Field("axis", axis);
    r.Field("pause", pause);
    r.State("range", range_);
    r.State("time", time_);
}

void Swinger::Update() {
    const float clock = static_cast<float>(Time::Now());
    if (pause) {
        time_ = clock;
        return;
    }
    // With offset 1 and MaxRange 7 the range runs between -6 and 8.
    range_ = offset + MaxRange * std::sin((clock - time_) * speed);
    transform().SetLocalPosition(axis * range_);
}

}  // namespace lf
