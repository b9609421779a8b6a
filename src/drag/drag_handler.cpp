/*
 * Carries a UI element from press to release: the press records its parent before the drag's start
 * moves it under the drag layer, and each movement reuses the camera distance measured at that
 * start.
 */
#include "drag/drag_handler.h"

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"

namespace lf {

LF_REGISTER_COMPONENT(DragHandler)

void DragHandler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("startPosition", startPosition);
    r.State("distance", distance);
    r.State("dragLayer", dragLayer);
    r.State("startDragging", startDragging);
}

void DragHandler::Start() {
    dragLayer = gameObject().GetWorld()->FindWithTag("DragLayer");
    if (!dragLayer) Log::Error("DragHandler on \"" + gameObject().name + "\": no object is tagged \"DragLayer\"");
}

void DragHandler::OnPointerDown(const PointerEventData&) {
    DraggedCard = &gameObject();
    startPosition = transform().Position();
    DraggedCardStartParent = transform().Parent();
}

void DragHandler::OnBeginDrag(const PointerEventData&) {
    // Measured once per drag, as a straight line rather than a depth; without a main camera the
    // previous value stays.
    if (const Camera* cam = Camera::Main()) distance = math::Distance(transform().Position(), cam->transform().Position());
    SetBlocksRaycasts(false);
    if (GameObject* layer = dragLayer.Get()) transform().SetParent(&layer->transform(), true);
}

void DragHandler::OnDrag(const PointerEventData& e) {
    // Set before the camera check, so the drag counts even when the element can't be moved.
    startDragging = true;
    const Camera* cam = Camera::Main();
    if (!cam) return;
    const Vec3 point = cam->ScreenPointToRay(e.position).GetPoint(distance);
    // Only x and y come from the ray: a point at (3, 1, 0) puts the element at (3, 1, -2).
    transform().SetPosition(Vec3(point.x, point.y, kDropPlaneZ));
}

void DragHandler::OnEndDrag(const PointerEventData&) {
    SetBlocksRaycasts(true);
    DraggedCard = nullptr;
}

void DragHandler::OnPointerUp(const PointerEventData&) { startDragging = false; }

void DragHandler::SetBlocksRaycasts(bool blocks) {
    // An element without a canvas group is still dragged, with no switching.
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->blocksRaycasts = blocks;
}

}  // namespace lf
