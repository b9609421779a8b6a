#pragma once
// Leans a camera with the scene's drag axes (TouchManager): while a finger drags, the camera
// slides from where the scene placed it up to `reach` metres along the axes, sideways with X and
// up and down with Z, and glides back once the finger lets go, so the view gives a little toward
// where a body is being pulled. Put it on the camera's object; the camera never turns.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class DragLean : public Component {
    LF_COMPONENT(DragLean, Component)
public:
    Vec2 reach{0.8f, 0.5f};  // metres at a full axis: sideways (X), up and down (Z)
    float rate = 3;          // share of the remaining way per second of frame time

    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    Vec3 rest_{0};  // the local position the scene placed the camera at
};

}  // namespace lf
