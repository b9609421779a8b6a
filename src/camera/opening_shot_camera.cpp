/*
 * Holds an opening view until activeCam turns true, then glides after followingObject at the
 * offset measured from the player's hip. Start measures that offset, jumps to the opening mark and
 * schedules ActiveCamera by name. OpenOn replaces that opening with its own and reads the offset,
 * so it belongs after Start. Until activeCam is set, LateUpdate leaves the camera alone even if
 * the followed object changes.
 */
#include "camera/opening_shot_camera.h"

#include "camera/camera_movement.h"
#include "combat/player_controller.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(OpeningShotCamera)

void OpeningShotCamera::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("targetPos", targetPos);
    r.Field("standBack", standBack, FieldRange::AtLeast(0));
    r.State("newCameraPos", newCameraPos);
    r.State("followingObject", followingObject);
    r.State("playerTransform", playerTransform);
    r.State("offset", offset);
    r.State("activeCam", activeCam);
    r.State("floorHeight", floorHeight_);
    r.Method("ActiveCamera", &OpeningShotCamera::ActiveCamera);
}

void OpeningShotCamera::Start() {
    followDuration_ = WaitForSeconds{kFollowSeconds};
    // Throws in quick succession overlap their follows: frames for a few are ready in the pool.
    PrepareRoutineFrames<kFollowsAtOnce>([this] { return FollowObjectRoutine(Ref<Transform>()); });
    if (PlayerController* player = PlayerController::Instance()) playerTransform = player->hip;
    followingObject = playerTransform;
    if (const Transform* hip = playerTransform.Get()) {
        // Measured before the jump to the opening mark, while the object still stands where the
        // scene put it; afterwards it would describe the opening view.
        offset = transform().Position() - hip->Position() - Vec3(0, 0, standBack);
        floorHeight_ = hip->Position().y - kFollowFloorDrop;
    }
    const Transform* opening = targetPos.Get();
    if (!opening) return;  // no opening mark: the camera stays where the scene put it
    transform().SetPosition(opening->LocalPosition());
    Invoke("ActiveCamera", kOpeningSeconds);
}

void OpeningShotCamera::ActiveCamera() { activeCam = true; }

void OpeningShotCamera::OpenOn(const Vec3& point, float seconds, float closeness) {
    activeCam = false;
    // Drops a call still pending from Start or an earlier OpenOn, which could otherwise begin
    // following before `seconds` are over.
    CancelInvoke("ActiveCamera");
    // With offset (0, 10, -8) a closeness of 0.5 stands at point + (0, 5, -4).
    transform().SetPosition(point + offset * closeness);
    Invoke("ActiveCamera", seconds);
}

void OpeningShotCamera::ChangeFollowingObject(Transform* target) { StartCoroutine(FollowObjectRoutine(Ref<Transform>(target))); }

Routine OpeningShotCamera::FollowObjectRoutine(Ref<Transform> target) {
    followingObject = target;
    co_await followDuration_;
    followingObject = playerTransform;
}

void OpeningShotCamera::LateUpdate() {
    const Transform* f = followingObject.Get();
    if (!f || !activeCam) return;
    newCameraPos = HeldAboveFloor(f->Position(), floorHeight_) + offset;
    transform().SetPosition(GlideToward(transform().Position(), newCameraPos, kGlideRate, Time::DeltaTime()));
}

}  // namespace lf
