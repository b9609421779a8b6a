/*
 * Works the swing out from the clock itself instead of adding a step per update, so uneven frames
 * do not make it drift.
 */
#include "ui/pendulum.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(Pendulum)

void Pendulum::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("angleOffset", angleOffset);
    r.Field("timeOffset", timeOffset);
    r.Field("maxAngleDeflection", maxAngleDeflection);
    r.Field("speedOfPendulum", speedOfPendulum);
    r.Field("pause", pause);
    r.Field("axis", axis);
    r.Field("angle", angle);
    r.Field("time", time);
}

void Pendulum::Update() {
    const auto now = static_cast<float>(Time::Now());
    if (pause) {
        // The origin follows the clock, so after a pause the sine starts again from the phase
        // timeOffset * speedOfPendulum, not from the angle where it stopped.
        time = now;
        return;
    }
    angle = angleOffset + maxAngleDeflection * std::sin((now + timeOffset - time) * speedOfPendulum);
    Vec3 euler = transform().LocalEulerAngles();
    for (int i = 0; i < 3; ++i)
        if (axis[i] != 0) euler[i] = axis[i] * angle;
    transform().SetLocalEulerAngles(euler);
}

}  // namespace lf
