#pragma once
// Records the layer mask of the grab points, "Grabable", when it starts. Nothing reads it.
#include "platform/core/component.h"

namespace lf {

class OpponentDetector : public Component {
    LF_COMPONENT(OpponentDetector, Component)
public:
    int layer = 0;

    void Reflect(Reflector& r) override;
    void Start() override;
};

}  // namespace lf
