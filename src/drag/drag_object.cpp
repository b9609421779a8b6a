#include "drag/drag_object.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace lf {

LF_REGISTER_COMPONENT(DragObject)

void DragObject::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("speed", speed);
    r.State("mouseStart", mouseStart);
    r.State("mouseEnd", mouseEnd);
    r.State("mOffset", mOffset);
    r.State("mZCoord", mZCoord);
    r.State("cam", cam);
    r.State("held", held_);
}

void DragObject::Start() { cam = Camera::Main(); }

void DragObject::Update() {
    mouseStart += (mouseEnd - mouseStart) * std::clamp(speed * Time::DeltaTime(), 0.0f, 1.0f);
}

Vec2 DragObject::PointerPosition() const {
    // The finger that holds this object, not whichever finger moved last.
    const ColliderPointer* pointers = gameObject().GetWorld()->GetModule<ColliderPointer>();
    const int holder = pointers ? pointers->PointerHolding(gameObject()) : -1;
    return holder >= 0 ? Input::PointerPosition(holder) : Input::MousePosition();
}

Vec3 DragObject::GetMouseAsWorldPoint() const {
    const Camera* main = Camera::Main();
    if (!main) return transform().Position() - mOffset;
    const Vec2 p = PointerPosition();
    return main->ScreenToWorldPoint(Vec3(p.x, p.y, mZCoord));
}

void DragObject::OnMouseDown() {
    if (held_) return;  // one press at a time: a second one would move the throw's reference
    const Vec2 p = PointerPosition();
    mouseStart = p;
    const Camera* main = Camera::Main();
    mZCoord = main ? main->WorldToScreenPoint(transform().Position()).z : 0;
    mOffset = Vec3(0);  // what GetMouseAsWorldPoint leaves out without a camera
    mOffset = transform().Position() - GetMouseAsWorldPoint();
    held_ = true;
    OnMouseDownEvent.Invoke();
}

void DragObject::OnMouseDrag() {
    if (!held_) return;
    mouseEnd = PointerPosition();
    const Vec3 w = GetMouseAsWorldPoint();
    // Always onto the plane z = 0, whatever the object's depth at the press.
    transform().SetPosition(Vec3(w.x + mOffset.x, w.y + mOffset.y, 0));
}

void DragObject::OnDisable() {
    // Switched off while held, it hears no release: let go now, so that a thrown body is given
    // back to physics and the next press, once on again, is a press.
    OnMouseUp();
}

void DragObject::OnMouseUp() {
    if (!held_) return;  // a release without its press raises nothing
    held_ = false;
    OnMouseUpEvent.Invoke();
}

}  // namespace lf
