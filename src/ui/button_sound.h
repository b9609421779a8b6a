#pragma once
// The tap of a button: plays the audio manager's `click` clip, as an effect, each time the
// button on the same object is clicked. Its own component, so any button of a scene can take it.
#include "platform/core/component.h"

namespace lf {

class Button;

class ButtonSound : public Component {
    LF_COMPONENT(ButtonSound, Component)
public:
    void Start() override;

private:
    void OnClick();
};

}  // namespace lf
