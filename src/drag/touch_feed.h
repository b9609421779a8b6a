#pragma once
// Wires a finger handle to the scene's TouchManager: the press on the handle's DragObject is the
// TouchManager's MouseDown, every frame the handle is held its MouseDrag, the release its
// MouseUp. It sits beside the DragObject (as GrabJoint and ThrowHandler do), so the finger that
// drags a body also works the drag axes. One finger drives the axes at a time: a press while
// another handle's finger holds them is not fed, and switching it off while it feeds is its
// release.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace lf {

class DragObject;

class TouchFeed : public Component {
    LF_COMPONENT(TouchFeed, Component)
public:
    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnMouseDownHandler();
    void OnMouseUpHandler();

private:
    Ref<DragObject> drag;  // on the same object
    bool feeding_ = false;  // this handle's finger drives the axes
};

}  // namespace lf
