#pragma once
// A flat picture drawn in the object's XY plane (turn the object to lay it on the ground), facing
// its -Z side and seen from both sides. `sprite` names one of our generated pictures.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class SpriteRenderer : public Component {
    LF_COMPONENT(SpriteRenderer, Component)
public:
    // "Circle" (a filled disc), "Ring" (a range marker), "Foot" (a footprint sign), "Square".
    std::string sprite = "Circle";
    Color color{1, 1, 1, 1};
    Vec2 size{1, 1};  // in the object's units, before its scale

    // Whether `sprite` names a picture we generate.
    static bool IsKnownSprite(std::string_view name);

    void Reflect(Reflector& r) override;
    void Start() override;
};

}  // namespace lf
