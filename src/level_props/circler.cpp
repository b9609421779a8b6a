/*
 * Moves an object round a circle without storing a centre: a running phase gives a direction by
 * sine and cosine, and each frame's step is added to the current local position.
 */
#include "level_props/circler.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(Circler)

void Circler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("range", range);
    r.Field("speed", speed);
    r.State("timeCounter", timeCounter_);
    r.State("x", x_);
    r.State("z", z_);
}

void Circler::Update() {
    timeCounter_ += Time::DeltaTime() * speed;
    x_ = std::sin(timeCounter_);
    z_ = std::cos(timeCounter_);
    // Exactly `range` at 60 frames a second.
    const float step = range * (Time::DeltaTime() / kReferenceFrame);
    const Vec3 p = transform().LocalPosition();
    // The cosine kept in z_ moves local y; local z stays as it was.
    transform().SetLocalPosition({p.x + x_ * step, p.y + z_ * step, p.z});
}

}  // namespace lf
