/*
 * Measures the pointer against an anchor set at the press and turns the offset into the X and Z
 * axes. Each drag call also moves the anchor a little toward the pointer, so the calls must come
 * once per frame for its speed to hold.
 */
#include "drag/touch_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/input/input.h"

namespace lf {

LF_REGISTER_COMPONENT(TouchManager)

void TouchManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("X", X);
    r.State("Z", Z);
    r.State("isMouseUp", isMouseUp);
    r.State("previouseMousePos", previouseMousePos);
    r.State("currentMousePos", currentMousePos);
    r.State("deltaMousePos", deltaMousePos);
    r.State("tempx", tempx);
    r.State("tempz", tempz);
}

void TouchManager::MouseDown() {
    const Vec2 p = Input::MousePosition();
    previouseMousePos = Vec3(p.x, p.y, 0);
    isMouseUp = false;
}

void TouchManager::MouseDrag() {
    const Vec2 p = Input::MousePosition();
    const Vec3 anchor = previouseMousePos;
    currentMousePos = Vec3(p.x, p.y, 0);
    deltaMousePos = currentMousePos - anchor;
    const float dx = p.x - anchor.x;
    const float dy = p.y - anchor.y;
    // A pointer 30 pixels left of and 150 above the anchor gives X = -0.3 and Z = 1.
    tempx = std::min(std::fabs(dx) / kFullDragPixels, 1.0f);
    tempz = std::min(std::fabs(dy) / kFullDragPixels, 1.0f);
    X = dx < 0 ? -tempx : tempx;
    Z = dy < 0 ? -tempz : tempz;

    // The anchor closes in on the pointer at a fixed speed, landing on it when nearer than a step.
    const Vec2 from(anchor.x, anchor.y);
    const Vec2 gap = p - from;
    const float distance = glm::length(gap);
    const float step = kAnchorPixelsPerSecond * Time::DeltaTime();
    // With a step of 0.2 and a gap of (30, 40), length 50, the anchor moves by (0.12, 0.16).
    // Taking the pointer itself within a step prevents overshoot and a division by zero.
    const Vec2 moved = distance <= step || distance == 0 ? p : from + gap * (step / distance);
    previouseMousePos = Vec3(moved.x, moved.y, 0);
}

void TouchManager::MouseUp() {
    X = 0;
    Z = 0;
    // The axes are already zero when the event below is raised, so listeners read them at rest.
    isMouseUp = true;
    MouseUpAction.Invoke();
}

}  // namespace lf
