/*
 * Each late update glides the object's local position toward its starting position plus an offset
 * scaled from the TouchManager axes.
 */
#include "drag/drag_lean.h"

#include "camera/camera_movement.h"
#include "drag/touch_manager.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(DragLean)

void DragLean::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("reach", reach);
    r.Field("rate", rate);
    r.State("rest", rest_);
}

void DragLean::Start() { rest_ = transform().LocalPosition(); }

void DragLean::LateUpdate() {
    const TouchManager* touch = TouchManager::Instance();
    const Vec2 axes = touch ? Vec2(touch->X, touch->Z) : Vec2(0);
    // With X = 0.5 and reach.x = 0.8 the goal lies 0.4 sideways of rest; without a TouchManager it
    // is rest itself.
    const Vec3 goal = rest_ + Vec3(axes.x * reach.x, axes.y * reach.y, 0);
    transform().SetLocalPosition(GlideToward(transform().LocalPosition(), goal, rate, Time::DeltaTime()));
}

}  // namespace lf
