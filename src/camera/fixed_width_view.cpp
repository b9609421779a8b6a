/*
 * Recomputes the camera's field of view on each Update, so a change of screen shape is picked up.
 * Awake saves the scene's angle first, and that stays the input: feeding back the widened angle
 * would open the view further every frame.
 */
#include "camera/fixed_width_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_traits.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/ui/screen.h"

namespace lf {

LF_REGISTER_COMPONENT(FixedWidthView)

void FixedWidthView::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("referenceAspect", referenceAspect, FieldRange::Above(0));
    r.State("sceneFieldOfView", sceneFieldOfView_);
}

void FixedWidthView::Awake() {
    camera_ = GetComponent<Camera>();
    if (const Camera* c = camera_.Get()) sceneFieldOfView_ = c->fieldOfView;
}

void FixedWidthView::Update() {
    Camera* c = camera_.Get();
    if (!c || Screen::Height() <= 0) return;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    c->fieldOfView = FieldOfViewFor(sceneFieldOfView_, aspect, referenceAspect);
}

float FixedWidthView::FieldOfViewFor(float fieldOfView, float aspect, float referenceAspect) {
    if (!(aspect > 0) || !(referenceAspect > 0) || aspect >= referenceAspect) return fieldOfView;
    // The half width at distance 1 is kept: 60 degrees at 9:16 gives 0.577 * 0.5625 = 0.325, and
    // at aspect 0.45 that needs 2 * atan(0.722), about 71.6 degrees.
    const float halfWidth = std::tan(fieldOfView * 0.5f * math::Deg2Rad) * referenceAspect;
    const float opened = 2 * std::atan(halfWidth / aspect) * math::Rad2Deg;
    // Short of looking straight down and up at once.
    return std::min(opened, 150.0f);
}

}  // namespace lf
