#pragma once
// Keeps its object facing the way the main camera faces, upright (no roll).
#include "platform/core/component.h"

namespace lf {

class Camera;

class BillBoard : public Component {
    LF_COMPONENT(BillBoard, Component)
public:
    Ref<Camera> cam;  // the main camera, found at creation when the scene names none

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;
};

}  // namespace lf
