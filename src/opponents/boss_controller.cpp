#include "opponents/boss_controller.h"

#include "camera/opening_shot_camera.h"
#include "opponents/boss_move_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(BossController)

void BossController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength, FieldRange::AtLeast(0));
    r.Field("spinSeconds", spinSeconds, FieldRange::AtLeast(0));
}

void BossController::Awake() {
    Super::Awake();
    agentMoveController_ = GetComponent<BossMoveController>();
    // The mover's notice retracts the whip.
    if (BossMoveController* mover = agentMoveController_.Get())
        mover->OnStartNewDestinationEvent.Add<&BossController::OnStartNewDestination>(this);
}

void BossController::HeadFor(const Vec3& point) {
    if (BossMoveController* mover = agentMoveController_.Get()) mover->SetDestination(point);
}

void BossController::FollowFlungPlayer(Transform& grabPoint) {
    if (OpeningShotCamera* camera = OpeningShotCamera::Instance()) camera->ChangeFollowingObject(&grabPoint);
}

}  // namespace lf
