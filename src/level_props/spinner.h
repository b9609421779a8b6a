#pragma once
// Spins its object about `axis` (in the object's own axes) at a speed drawn once, at creation,
// from [minSpeed, maxSpeed] degrees per second; optionally the other way round, at even odds.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Spinner : public Component {
    LF_COMPONENT(Spinner, Component)
public:
    float minSpeed = 0;
    float maxSpeed = 0;
    Vec3 axis{0, 0, 0};
    bool randomizeDirection = false;

    float Speed() const { return speed_; }
    int Sign() const { return sing_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    float speed_ = 0;
    int sing_ = 0;
};

}  // namespace lf
