#pragma once
// Throws what a finger drags: while the DragObject holds it, its rigid body is kinematic (held by
// the finger, not by physics); at the release the body is given back to physics with an impulse
// from the pointer's recent screen movement, (mouseEnd - mouseStart) * forceAmount in world x-y.
// With forceAmount 0 the body only drops.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace lf {

class DragObject;
class Rigidbody;

class ThrowHandler : public Component {
    LF_COMPONENT(ThrowHandler, Component)
public:
    float forceAmount = 0;  // impulse per pixel of recent pointer movement

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMouseDownHandler();
    void OnMouseUpHandler();

private:
    Ref<DragObject> drag;  // on the same object
    Ref<Rigidbody> rBody;  // on the same object
};

}  // namespace lf
