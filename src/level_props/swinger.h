#pragma once
// Swings its object along `axis` through its parent's origin: the local position becomes
// axis * (offset + MaxRange * sin((clock - phase start) * speed)), whatever the scene put there.
// A pause holds it where it is; the swing starts again from `offset` when the pause is lifted.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Swinger : public Component {
    LF_COMPONENT(Swinger, Component)
public:
    float offset = 0;
    float MaxRange = 7;
    float speed = 0;  // radians of phase per second
    Vec3 axis{0, 0, 0};
    bool pause = false;

    float Range() const { return range_; }

    void Reflect(Reflector& r) override;
    void Update() override;

private:
    float range_ = 0;
    float time_ = 0;  // the clock at phase 0
};

}  // namespace lf
