/*
 * Turns an object at a speed and sign settled once in Awake, so changing the speed limits or
 * randomizeDirection afterwards has no effect on the running spin.
 */
#include "level_props/spinner.h"

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(Spinner)

void Spinner::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("minSpeed", minSpeed);
    r.Field("maxSpeed", maxSpeed);
    r.Field("axis", axis);
    r.Field("randomizeDirection", randomizeDirection);
    r.State("speed", speed_);
    r.State("sing", sing_);
}

void Spinner::Awake() {
    speed_ = Random::Range(minSpeed, maxSpeed);
    sing_ = randomizeDirection ? (Random::Range(0, 10) < 5 ? -1 : 1) : 1;
}

void Spinner::Update() {
    if (axis == Vec3{0, 0, 0}) return;  // no axis to turn about
    // A speed of 90 with sign -1 over a 0.02 s frame gives -1.8 degrees.
    const float degrees = speed_ * static_cast<float>(sing_) * Time::DeltaTime();
    Transform& t = transform();
    t.SetLocalRotation(t.LocalRotation() * math::AngleAxis(degrees, axis));
}

}  // namespace lf
