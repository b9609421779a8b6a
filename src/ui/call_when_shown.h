#pragma once
// Scene timing for panels: each time its object is shown, calls a method by name on a target
// object after a delay (for example the reward panel's buttons, a moment after it appears).
#include <string>

#include "platform/core/component.h"

namespace lf {

class CallWhenShown : public Component {
    LF_COMPONENT(CallWhenShown, Component)
public:
    Ref<GameObject> target;
    std::string method;
    float delay = 0;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
};

}  // namespace lf
