#pragma once
// Keeps a camera's view as wide on a tall phone as on the screen its field of view was set
// for: on a screen narrower than `referenceAspect` (width over height) the vertical field of
// view opens up so the same width of the arena fills the screen's width. Without it a 9:19.5
// phone sees the arena a fifth larger, its far side under the HUD and its sides cut off, with
// empty sky between the arena and the joystick. Wider screens keep the scene's field of view.
#include "platform/core/component.h"

namespace lf {

class Camera;

class FixedWidthView : public Component {
    LF_COMPONENT(FixedWidthView, Component)
public:
    float referenceAspect = 9.0f / 16.0f;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

    // The vertical field of view, in degrees, that shows at `aspect` the width that
    // `fieldOfView` shows at `referenceAspect`; never narrower than `fieldOfView`.
    static float FieldOfViewFor(float fieldOfView, float aspect, float referenceAspect);

private:
    Ref<Camera> camera_;
    float sceneFieldOfView_ = 60;  // as the scene set it
};

}  // namespace lf
