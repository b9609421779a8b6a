#pragma once
// The marker that puts an object on the off-screen indicator: while it is enabled and its
// object is out of the main camera's view, the indicator shows an arrow at the screen's edge
// pointing to it. Characters switch theirs off when they are knocked out.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class OffScreenTarget : public Component {
    LF_COMPONENT(OffScreenTarget, Component)
public:
    Color color{1, 0.32f, 0.28f, 1};  // the arrow's tint
    Ref<Transform> follow;            // the part to point at (a moving hip); the object itself when empty
    Vec3 offset{0, 0, 0};             // world units added to that position

    // Where the arrow points.
    Vec3 Aim() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled targets, in order of enabling; linked without allocation.
    static OffScreenTarget* First() { return first_; }
    OffScreenTarget* Next() const { return next_; }

private:
    static inline OffScreenTarget* first_ = nullptr;
    static inline OffScreenTarget* last_ = nullptr;
    OffScreenTarget* next_ = nullptr;
    OffScreenTarget* prev_ = nullptr;
    bool linked_ = false;
};

}  // namespace lf
