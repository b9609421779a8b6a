#pragma once
// Base of every visible UI element. Its rectangle is the RectTransform of its object;
// raycastTarget decides whether the element takes pointer hits.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Canvas;
class RectTransform;

class Graphic : public Component {
    LF_COMPONENT(Graphic, Component)
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Reflect(Reflector& r) override;
    void Awake() override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Colour alpha times the alpha of every enclosing CanvasGroup: what the renderer draws.
    float VisibleAlpha() const;
};

}  // namespace lf
