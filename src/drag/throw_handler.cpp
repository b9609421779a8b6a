/*
 * Switches a rigid body between finger control and physics by listening to the press and release
 * events of the DragObject beside it. Both components are looked up in Awake, and the listeners
 * are attached only while this one is enabled.
 */
#include "drag/throw_handler.h"

#include "drag/drag_object.h"
#include "platform/core/field_traits.h"
#include "platform/physics/rigidbody.h"

namespace lf {

LF_REGISTER_COMPONENT(ThrowHandler)

void ThrowHandler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("forceAmount", forceAmount);
    r.State("drag", drag);
    r.State("rBody", rBody);
}

void ThrowHandler::Awake() {
    drag = GetComponent<DragObject>();
    rBody = GetComponent<Rigidbody>();
}

void ThrowHandler::OnEnable() {
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Add<&ThrowHandler::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Add<&ThrowHandler::OnMouseUpHandler>(this);
    }
}

void ThrowHandler::OnDisable() {
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Remove<&ThrowHandler::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Remove<&ThrowHandler::OnMouseUpHandler>(this);
    }
}

void ThrowHandler::OnMouseDownHandler() {
    if (Rigidbody* rb = rBody.Get()) rb->SetIsKinematic(true);
}

void ThrowHandler::OnMouseUpHandler() {
    Rigidbody* rb = rBody.Get();
    const DragObject* d = drag.Get();
    if (!rb || !d) return;
    // Must come before AddForce, since a kinematic body does not respond to forces.
    rb->SetIsKinematic(false);
    // A trail at (300, 200) and a pointer at (340, 230) give (40, 30); forceAmount 0.1 makes the
    // impulse (4, 3, 0).
    const Vec2 recent = d->mouseEnd - d->mouseStart;
    rb->AddForce(Vec3(recent.x * forceAmount, recent.y * forceAmount, 0), ForceMode::Impulse);
}

}  // namespace lf
