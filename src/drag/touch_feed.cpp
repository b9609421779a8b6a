/*
 * Passes one handle's press, hold and release on to the shared TouchManager. The feeding_ flag
 * marks this handle as the one driving the axes, so its updates and its release reach the manager
 * only after its own press was accepted.
 */
#include "drag/touch_feed.h"

#include "drag/drag_object.h"
#include "drag/touch_manager.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(TouchFeed)

void TouchFeed::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("drag", drag);
    r.State("feeding", feeding_);
}

void TouchFeed::Awake() { drag = GetComponent<DragObject>(); }

void TouchFeed::OnEnable() {
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Add<&TouchFeed::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Add<&TouchFeed::OnMouseUpHandler>(this);
    }
}

void TouchFeed::OnDisable() {
    // Releases first, so that disabling mid-drag does not leave the manager's axes held; it does
    // nothing when this handle is not feeding.
    OnMouseUpHandler();
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Remove<&TouchFeed::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Remove<&TouchFeed::OnMouseUpHandler>(this);
    }
}

void TouchFeed::OnMouseDownHandler() {
    TouchManager* touch = TouchManager::Instance();
    if (!touch || !touch->isMouseUp) return;  // another finger works the axes
    touch->MouseDown();
    feeding_ = true;
}

void TouchFeed::Update() {
    if (!feeding_) return;
    if (TouchManager* touch = TouchManager::Instance()) touch->MouseDrag();
}

void TouchFeed::OnMouseUpHandler() {
    if (!feeding_) return;
    // Cleared before MouseUp raises its event, so a listener that disables this component cannot
    // cause a second release.
    feeding_ = false;
    if (TouchManager* touch = TouchManager::Instance()) touch->MouseUp();
}

}  // namespace lf
