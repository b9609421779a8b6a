#pragma once
// A first level's grace: the opponents hold their attacks until the player has caught a body
// with the whip, or until `seconds` of play have gone by, whichever comes first, so a new player
// learns to lash before learning to be lashed. A level without one fights from the first press.
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

namespace lf {

class OpeningTruce : public Component {
    LF_COMPONENT(OpeningTruce, Component)
public:
    static inline StaticInstance<OpeningTruce> Instance;

    // Seconds of play (from the first press) after which the opponents attack anyway.
    float seconds = 5.0f;

    bool AttacksAllowed() const { return over_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    float played_ = 0;
    bool over_ = false;
};

}  // namespace lf
