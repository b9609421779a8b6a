/*
 * Glides its own object in LateUpdate toward an offset from whatever followingObject points at,
 * and stays put when that is gone. Start takes the player's hip as the default target and derives
 * from it the height below which the followed point is not tracked down. A temporary follow just
 * swaps followingObject from a coroutine, so the motion code needs no case for it.
 */
#include "camera/camera_movement.h"

#include "combat/player_controller.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(CameraMovement)

void CameraMovement::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("standBack", standBack, FieldRange::AtLeast(0));
    r.State("newCameraPos", newCameraPos);
    r.State("followingObject", followingObject);
    r.State("playerTransform", playerTransform);
    r.State("floorHeight", floorHeight_);
}

void CameraMovement::Awake() {
    if (!Instance) Instance = this;
}

void CameraMovement::Start() {
    followDuration_ = WaitForSeconds{kFollowSeconds};
    // Throws in quick succession overlap their follows: frames for a few are ready in the pool.
    PrepareRoutineFrames<kFollowsAtOnce>([this] { return FollowObjectRoutine(Ref<Transform>()); });
    if (PlayerController* player = PlayerController::Instance()) {
        playerTransform = player->hip;
        if (Instance() == this) player->OnThrew.Add<&CameraMovement::OnPlayerThrew>(this);
    }
    followingObject = playerTransform;
    // Placed at the offset by the scene: stand back at once rather than drift there.
    transform().SetPosition(transform().Position() - Vec3(0, 0, standBack));
    // A hip at y 1.0 gives a floor of -0.5; with no hip the lowest float stays, and the clamp in
    // LateUpdate never acts.
    if (const Transform* hip = playerTransform.Get()) floorHeight_ = hip->Position().y - kFollowFloorDrop;
}

void CameraMovement::OnPlayerThrew() {
    const PlayerController* player = PlayerController::Instance();
    if (player && player->cameraShouldFollowThrowObject) ChangeFollowingObject(player->LastThrown());
}

void CameraMovement::ChangeFollowingObject(Transform* target) { StartCoroutine(FollowObjectRoutine(Ref<Transform>(target))); }

Routine CameraMovement::FollowObjectRoutine(Ref<Transform> target) {
    followingObject = target;
    co_await followDuration_;
    followingObject = playerTransform;
}

void CameraMovement::LateUpdate() {
    const Transform* f = followingObject.Get();
    if (!f) return;
    const Vec3 p = HeldAboveFloor(f->Position(), floorHeight_);
    newCameraPos = Vec3(p.x, p.y + CamYOffset, p.z + CamZOffset - standBack);
    // At rate 2 a 0.02 s frame covers 4% of the remaining way, and one of 0.5 s or more lands on
    // the goal.
    transform().SetPosition(GlideToward(transform().Position(), newCameraPos, kGlideRate, Time::DeltaTime()));
}

}  // namespace lf
