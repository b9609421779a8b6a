#include "platform/ui/graphic.h"

#include "platform/core/field_traits.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace lf {

LF_REGISTER_ABSTRACT(Graphic)

void Graphic::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}

void Graphic::Awake() {
    // A graphic is drawn over a rectangle: give it one when the scene did not.
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

float Graphic::VisibleAlpha() const { return color.a * CanvasGroup::EffectOn(gameObject()).alpha; }

}  // namespace lf
