#pragma once
// A trigger volume on a body part that plays a hit effect when something strikes the body
// while it is limp.
#include "combat/character_controller.h"
#include "platform/core/component.h"

namespace lf {

class ParticleSystem;

class HitParticle : public Component {
    LF_COMPONENT(HitParticle, Component)
public:
    Ref<ParticleSystem> hitParticle;
    // Found at creation on this object or its parents.
    Ref<ICharacterController> cController;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace lf
