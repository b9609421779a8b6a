#pragma once
// A finger's handle on a character: on its DragObject's press the character is captured (the
// IsGrabbed state, its body limp), and on the release it is let go as a ragdoll, so it falls from
// where the finger left it, lands and recovers as a thrown body does. It sits on the object with
// the DragObject, inside the character; a character with several handles is held while any of
// them is.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace lf {

class DragObject;
class ICharacterController;

class GrabJoint : public Component {
    LF_COMPONENT(GrabJoint, Component)
public:
    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMouseDownHandler();
    void OnMouseUpHandler();

private:
    // Whether a finger holds another handle of the same character.
    bool AnotherHandleHeld() const;

    Ref<ICharacterController> charController;  // of this object or its nearest ancestor
    Ref<DragObject> drag;                      // on the same object
};

}  // namespace lf
