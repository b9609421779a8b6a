#pragma once
// A pickup on the arena: the player walking into its trigger volume lengthens the whip by one
// step, hears the gem sound, sees the pickup's burst and reads what it gave (takenText, rising
// from it on the HUD); the pickup is gone. It counts once even when several of the player's
// limbs come in during the same frame, before it is destroyed.
#include <string>

#include "platform/core/component.h"

namespace lf {

class ParticleSystem;

class Collectable : public Component {
    LF_COMPONENT(Collectable, Component)
public:
    // How long a released burst lives on after its pickup is gone.
    static constexpr float kEffectLifetime = 2.0f;
    // The taken text starts this high over the pickup's foot, about where it floated.
    static constexpr float kTextHeight = 1.6f;

    bool isHitted = false;  // already picked up
    // A burst under the pickup, played where it was taken; it outlives the pickup. May be empty.
    Ref<ParticleSystem> collectEffect;
    // What the HUD says when it is taken ("+reach"); nothing when empty.
    std::string takenText;

    void Reflect(Reflector& r) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void ReleaseEffect();
};

}  // namespace lf
