/*
 * Ties the shared fighter to this opponent's mover and to the camera. Awake connects the mover's
 * events to the fighter's handlers, and the overrides pass destinations and the camera's target
 * the other way.
 */
#include "opponents/apponent_controller.h"

#include "camera/camera_movement.h"
#include "opponents/agent_move_contoller.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(ApponentController)

void ApponentController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength);
}

void ApponentController::Awake() {
    Super::Awake();
    agentMoveController_ = GetComponent<AgentMoveContoller>();
    // Without a mover nothing is subscribed and HeadFor does nothing. Subscribing here comes ahead
    // of the mover's Update, which raises these events.
    if (AgentMoveContoller* mover = agentMoveController_.Get()) {
        mover->OnReachedToDestinationEvent.Add<&ApponentController::OnReachedToDestination>(this);
        mover->OnStartNewDestinationEvent.Add<&ApponentController::OnStartNewDestination>(this);
    }
}

void ApponentController::HeadFor(const Vec3& point) {
    if (AgentMoveContoller* mover = agentMoveController_.Get()) mover->SetDestination(point);
}

void ApponentController::FollowFlungPlayer(Transform& grabPoint) {
    if (CameraMovement* camera = CameraMovement::Instance()) camera->ChangeFollowingObject(&grabPoint);
}

}  // namespace lf
