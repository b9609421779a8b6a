#pragma once
// Lets the pointer drag a UI element onto the scene's drag layer (the object tagged "DragLayer").
// The element needs a canvas group, which stops taking pointer hits while it is dragged so that
// what lies under the finger can be seen, and it lives on a canvas drawn through the main camera
// (ScreenSpaceCamera): the element follows the camera's ray through the pointer and is put on
// the plane z = -2. A dropped element stays under the drag layer where it was let go.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/static_instance.h"
#include "platform/ui/pointer_events.h"

namespace lf {

class GameObject;
class Transform;

class DragHandler : public Component,
                    public IPointerDownHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler,
                    public IPointerUpHandler {
    LF_COMPONENT(DragHandler, Component)
public:
    static constexpr float kDropPlaneZ = -2;

    // The element being pressed or dragged, or none; a press without a drag leaves it set until
    // a later drag ends.
    static inline StaticInstance<GameObject> DraggedCard;
    static inline StaticInstance<Transform> DraggedCardStartParent;  // its parent at the press

    bool StartDragging() const { return startDragging; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void SetBlocksRaycasts(bool blocks);

    Vec3 startPosition{0, 0, 0};  // the element's world position at the press
    float distance = 0;           // its distance from the main camera when the drag began
    Ref<GameObject> dragLayer;    // found when the component starts
    bool startDragging = false;   // from the first drag movement until the release
};

}  // namespace lf
