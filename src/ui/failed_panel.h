#pragma once
// The panel of a lost level: its sound each time it is shown, and a replay of the same level.
#include "platform/core/component.h"

namespace lf {

class FailedPanel : public Component {
    LF_COMPONENT(FailedPanel, Component)
public:
    void Reflect(Reflector& r) override;
    void Start() override;
    void OnEnable() override;
    // The same level again, with the same number.
    void OnReplayButtonClicked();
};

}  // namespace lf
