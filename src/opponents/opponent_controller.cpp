/*
 * Ties the shared fighter to its legs and the camera: attack targets go to the AgentMoveController
 * as destinations, and its events come back to the fighter's callbacks.
 */
#include "opponents/opponent_controller.h"

#include "camera/camera_movement.h"
#include "opponents/agent_move_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(OpponentController)

void OpponentController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength);
    // Scales the spin: 540 degrees at 0.7 last 540 / 360 * 0.7 = 1.05 seconds.
    r.Field("secondsPerTurn", secondsPerTurn, FieldRange::AtLeast(0));
}

void OpponentController::Awake() {
    Super::Awake();
    agentMoveController_ = GetComponent<AgentMoveController>();
    // Without a mover nothing is subscribed, and HeadFor later does nothing.
    if (AgentMoveController* mover = agentMoveController_.Get()) {
        mover->OnReachedToDestinationEvent.Add<&OpponentController::OnReachedToDestination>(this);
        mover->OnStartNewDestinationEvent.Add<&OpponentController::OnStartNewDestination>(this);
    }
}

void OpponentController::HeadFor(const Vec3& point) {
    if (AgentMoveController* mover = agentMoveController_.Get()) mover->SetDestination(point);
}

void OpponentController::FollowFlungPlayer(Transform& grabPoint) {
    // With no camera movement present the view is left alone.
    if (CameraMovement* camera = CameraMovement::Instance()) camera->ChangeFollowingObject(&grabPoint);
}

}  // namespace lf
