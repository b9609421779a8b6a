#pragma once
// Removes its own object when anything enters its trigger volume. (The design had flat 2D
// volumes; our engine has one physics world, so the volume is an ordinary trigger.)
#include "platform/core/component.h"

namespace lf {

class DestroyOnTrigger : public Component {
    LF_COMPONENT(DestroyOnTrigger, Component)
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace lf
