/*
 * Runs a follow camera in two stages, split by activeCam. Start measures the offset, jumps to the
 * opening mark and schedules ActiveCamera; until that sets the flag, LateUpdate leaves the
 * position alone. After that it glides towards followingObject, which _FollowObject swaps for a
 * while.
 */
#include "camera/camera_movement2.h"

#include "camera/camera_movement.h"
#include "combat/player_controller.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(CameraMovement2)
LF_REGISTER_COMPONENT(CameraMovement3)

void CameraMovement2::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("targetPos", targetPos);
    r.State("newCameraPos", newCameraPos);
    r.State("followingObject", followingObject);
    r.State("playerTransform", playerTransform);
    r.State("offset", offset);
    r.State("activeCam", activeCam);
    r.State("floorHeight", floorHeight_);
    // The name must match the string Invoke gets in Start. ActiveCamera is virtual, so this
    // pointer also reaches the override in CameraMovement3.
    r.Method("ActiveCamera", &CameraMovement2::ActiveCamera);
}

void CameraMovement2::Start() {
    followDuration_ = WaitForSeconds{kFollowSeconds};
    // Throws in quick succession overlap their follows: frames for a few are ready in the pool.
    PrepareRoutineFrames<kFollowsAtOnce>([this] { return _FollowObject(Ref<Transform>()); });
    if (PlayerController* player = PlayerController::Instance()) playerTransform = player->hip;
    followingObject = playerTransform;
    if (const Transform* hip = playerTransform.Get()) {
        // Measured before the jump to the opening mark; afterwards it would hold the mark's
        // distance from the hip.
        offset = transform().Position() - hip->Position();
        floorHeight_ = hip->Position().y - kFollowFloorDrop;
    }
    const Transform* opening = targetPos.Get();
    if (!opening) return;  // no opening mark: the camera stays where the scene put it
    transform().SetPosition(opening->LocalPosition());
    Invoke("ActiveCamera", kOpeningSeconds);
}

void CameraMovement2::ActiveCamera() { activeCam = true; }

void CameraMovement2::ChangeFollowingObject(Transform* target) { StartCoroutine(_FollowObject(Ref<Transform>(target))); }

Routine CameraMovement2::_FollowObject(Ref<Transform> target) {
    followingObject = target;
    co_await followDuration_;
    followingObject = playerTransform;
}

void CameraMovement2::LateUpdate() {
    const Transform* f = followingObject.Get();
    if (!f || !activeCam) return;
    // The floor limits the followed point, not the camera, so the offset is added afterwards.
    newCameraPos = HeldAboveFloor(f->Position(), floorHeight_) + offset;
    transform().SetPosition(GlideToward(transform().Position(), newCameraPos, kGlideRate, Time::DeltaTime()));
}

void CameraMovement3::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("xRot", xRot);
}

void CameraMovement3::ActiveCamera() {
    // The base version is not called, so the flag has to be set here or following would not begin.
    // The glide writes only the position, so it can run alongside the tilt.
    activeCam = true;
    Tween::Rotate(transform(), Vec3(xRot, 0, 0), kTiltSeconds);
}

}  // namespace lf
