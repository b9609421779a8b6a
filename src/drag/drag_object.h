#pragma once
// Lets the pointer drag a 3D object across the world plane z = 0. It keeps a copy of the pointer
// position (mouseStart) that trails the last dragged position (mouseEnd) with a time constant of
// about 1 / speed, so at the release mouseEnd - mouseStart is the finger's movement over roughly
// the last tenth of a second: what a throw reads. The press and the release are raised for the
// components on the same object (GrabJoint, ThrowHandler), one press and one release at a time:
// a press while held and a release or drag while not held are ignored, and switching it off while
// held is its release.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/collider_pointer.h"

namespace lf {

class Camera;

class DragObject : public Component, public IMouseHandler {
    LF_COMPONENT(DragObject, Component)
public:
    float speed = 10;  // how fast mouseStart closes in on mouseEnd, per second
    Vec2 mouseStart{0, 0};
    Vec2 mouseEnd{0, 0};
    Event OnMouseDownEvent;
    Event OnMouseUpEvent;

    // The pointer's world point at depth mZCoord in front of the main camera; without a main
    // camera, the object's own position less the press offset (the object stays where it is).
    Vec3 GetMouseAsWorldPoint() const;
    bool IsHeld() const { return held_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

private:
    Vec2 PointerPosition() const;

    Vec3 mOffset{0, 0, 0};  // object position minus the pointer's world point, at the press
    float mZCoord = 0;      // the object's depth in front of the camera, at the press
    Ref<Camera> cam;        // the main camera found at start; the operations look it up again
    bool held_ = false;
};

}  // namespace lf
