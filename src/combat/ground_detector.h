#pragma once
// A sensor on a body part: tells its character when the part starts touching the ground.
#include "combat/character_controller.h"
#include "platform/core/component.h"

namespace lf {

class GroundDetector : public Component {
    LF_COMPONENT(GroundDetector, Component)
public:
    // Found at creation on this object or its parents.
    Ref<ICharacterController> rHandler;

    void Reflect(Reflector& r) override;
    void Awake() override;
    // Only the start of a contact counts; the handlers decide whether it matters.
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace lf
