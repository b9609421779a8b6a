#pragma once
// Swings its transform about the chosen local axes along a sine: angle = angleOffset +
// maxAngleDeflection * sin((t + timeOffset - time) * speedOfPendulum), with t the game clock.
// While paused it stands still and `time` follows the clock.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Pendulum : public Component {
    LF_COMPONENT(Pendulum, Component)
public:
    float angleOffset = 0;          // degrees
    float timeOffset = 0;           // seconds
    float maxAngleDeflection = 30;  // degrees
    float speedOfPendulum = 1;      // radians per second
    bool pause = false;
    Vec3 axis{0, 0, 0};             // weight of the swing on each local axis; 0 leaves it alone
    float angle = 0;                // this frame's swing, degrees
    float time = 0;                 // the swing's time origin, seconds

    void Reflect(Reflector& r) override;
    void Update() override;
};

}  // namespace lf
