/*
 * Turns its object in Update to look along the camera's forward direction.
 */
#include "level_props/bill_board.h"

#include "platform/core/field_traits.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace lf {

LF_REGISTER_COMPONENT(BillBoard)

void BillBoard::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("cam", cam);
}

void BillBoard::Awake() {
    if (!cam) cam = Camera::Main();
}

void BillBoard::Update() {
    Camera* camera = cam.Get();
    if (!camera) return;
    Transform& t = transform();
    // The target lies just ahead of the object itself, so the camera's direction counts and its
    // position does not.
    t.LookAt(t.Position() + camera->transform().Forward(), math::Up);
}

}  // namespace lf
