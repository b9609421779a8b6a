/*
 * Ties the boss's attack steps to its movers and camera: an attack steers the agent at its target,
 * and a mover's notice retracts the whip.
 */
#include "opponents/boss_controller.h"

#include <vector>

#include "camera/camera_movement2.h"
#include "opponents/boss_move_contoller.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(BossController)

void BossController::Awake() {
    Super::Awake();
    agentMoveController_ = GetComponent<BossMoveContoller>();
    // Whichever mover steers, its notice retracts the whip: every boss mover on the object.
    std::vector<BossMover*> movers;
    gameObject().GetComponents<BossMover>(movers);
    for (BossMover* mover : movers) mover->OnStartNewDestinationEvent.Add<&BossController::OnStartNewDestination>(this);
}

// Attack calls this just before leaving Normal, so the mover's next working frame halts the agent;
// once the boss is free, the next re-aim replaces the point.
void BossController::HeadFor(const Vec3& point) {
    if (BossMoveContoller* mover = agentMoveController_.Get()) mover->SetDestination(point);
}

void BossController::FollowFlungPlayer(Transform& grabPoint) {
    if (CameraMovement2* camera = CameraMovement2::Instance()) camera->ChangeFollowingObject(&grabPoint);
}

}  // namespace lf
