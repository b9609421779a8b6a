#pragma once
// The first level's hints: "drag" until the first joystick press; then what a release does:
// "lash" from the first press until the whip first catches a body, and "throw" each time the
// player's whip catches a body, hidden at the next release.
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

namespace lf {

class Tutorial : public Component {
    LF_COMPONENT(Tutorial, Component)
public:
    static inline StaticInstance<Tutorial> Instance;

    Ref<GameObject> dragTutPanel;    // shown when the scene opens
    Ref<GameObject> lashTutPanel;    // hidden when the scene opens; optional
    Ref<GameObject> rotateTutPanel;  // hidden when the scene opens

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;

    void OnJoystickMouseDown();
    void OnJoystickMouseUp();
    // The player's whip caught a body on level 1.
    void ActiveRotateTut();
    // The player's catch, on any level: the turn hint is for the first level only.
    void OnPlayerCaught();

    int Step() const { return step_; }

private:
    int step_ = 1;  // 2 from the first press on
};

}  // namespace lf
