#include "drag/grab_joint.h"

#include <vector>

#include "combat/character_controller.h"
#include "drag/drag_object.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(GrabJoint)

void GrabJoint::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("charController", charController);
    r.State("drag", drag);
}

void GrabJoint::Awake() {
    charController = gameObject().GetComponentInParent<ICharacterController>();
    drag = GetComponent<DragObject>();
}

void GrabJoint::OnEnable() {
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Add<&GrabJoint::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Add<&GrabJoint::OnMouseUpHandler>(this);
    }
}

void GrabJoint::OnDisable() {
    if (DragObject* d = drag.Get()) {
        d->OnMouseDownEvent.Remove<&GrabJoint::OnMouseDownHandler>(this);
        d->OnMouseUpEvent.Remove<&GrabJoint::OnMouseUpHandler>(this);
    }
}

bool GrabJoint::AnotherHandleHeld() const {
    ICharacterController* c = charController.Get();
    if (!c) return false;
    std::vector<DragObject*> handles;  // a press or a release, never a steady frame
    c->GetTransform().gameObject().GetComponentsInChildren<DragObject>(handles);
    for (const DragObject* handle : handles)
        if (handle != drag.Get() && handle->IsHeld()) return true;
    return false;
}

void GrabJoint::OnMouseDownHandler() {
    ICharacterController* c = charController.Get();
    // A second finger on another part of a body already held adds a hold, not a new capture
    // (which would let go of the part the first finger holds).
    if (!c || AnotherHandleHeld()) return;
    // Caught while it waits to stand up after a fall: that wait is over. Left running, it would
    // stand the body up wherever it is when the wait ends, mid-air after the finger lets go.
    if (auto* body = dynamic_cast<Component*>(c)) {
        body->CancelInvoke("MakeUnragdoll");
        body->CancelInvoke("MakeNormal");
    }
    c->SetState(CharacterState::IsGrabbed);
    c->MakeRagdoll(true);
}

void GrabJoint::OnMouseUpHandler() {
    // Let go like a thrown body. The root goes back under the hip when the character stands up
    // (MakeRagdoll(false) resets it); resetting it here, as the finger lets go, would restore the
    // hip's standing height too and snap a body held up in the air down onto the floor.
    // Held by another finger still: not let go yet.
    if (AnotherHandleHeld()) return;
    if (ICharacterController* c = charController.Get()) c->SetState(CharacterState::Ragdoll);
}

}  // namespace lf
