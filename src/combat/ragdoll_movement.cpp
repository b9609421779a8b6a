/*
 * Drives a physics body from a joystick: each physics step reads the stick, sets the walking
 * animation, turns the root, pushes the pelvis and moves the camera after it. LocomotionStep holds
 * the shared state, including the stop flag that holds back turning, force and camera alike. Start
 * records where the pelvis and the camera begin, which the camera's following relies on.
 */
#include "combat/ragdoll_movement.h"

#include <string>

#include "combat/locomotion_step.h"
#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace lf {

LF_REGISTER_COMPONENT(RagdollMovement)

void RagdollMovement::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("runSpeed", runSpeed);
    r.Field("rotationSpeed", rotationSpeed);
    r.Field("anim", anim);
    r.Field("joystick", joystick);
    r.Field("pelvisRB", pelvisRB);
    r.Field("root", root);
    r.State("speed", speed);
    r.State("moveDirection", step_.moveDirection);
    r.State("initialPlayerPosition", step_.initialPlayerPosition);
    r.State("initialCameraPosition", step_.initialCameraPosition);
    r.State("stop", step_.stop);
}

void RagdollMovement::Awake() {
    characterMover_ = GetComponent<CharacterMover>();
    mainCamera_ = Camera::Main();
}

void RagdollMovement::Start() {
    // Tried again here in case no main camera was registered yet when Awake ran.
    if (!mainCamera_) mainCamera_ = Camera::Main();
    if (const Camera* camera = mainCamera_.Get()) step_.initialCameraPosition = camera->transform().Position();
    if (const Rigidbody* pelvis = pelvisRB.Get()) step_.initialPlayerPosition = pelvis->transform().Position();
}

bool RagdollMovement::IsPointerUp() const {
    const Joystick* j = joystick.Get();
    // Without a joystick the pointer counts as up, so callers see an idle stick.
    return j ? j->IsPointerUp : true;
}

void RagdollMovement::FixedUpdate() {
    speed = step_.ReadStick(joystick.Get());
    Log::Info("Speed is: " + std::to_string(speed));
    // The comparison is strict: a deflection of exactly kWalkThreshold still counts as standing.
    if (speed > kWalkThreshold && !step_.stop) {
        LocomotionStep::SetWalking(anim.Get(), true);
        MoveAndTurn();
    } else {
        LocomotionStep::SetWalking(anim.Get(), false);
    }
}

void RagdollMovement::MoveAndTurn() {
    if (step_.stop) return;
    step_.ReadStick(joystick.Get());
    step_.moveDirection = Vec3(step_.inputX, 0, step_.inputZ);
    if (Transform* r = root.Get()) step_.Turn(*r, rotationSpeed, Time::DeltaTime());
    // The force is not multiplied by the frame time, because ForceMode::Force is already applied
    // over the physics step. A moveDirection of (0.6, 0, 0) at the default runSpeed of 5 pushes
    // with 3 along x, and the pelvis's mass decides how fast that gets it moving.
    if (Rigidbody* pelvis = pelvisRB.Get()) pelvis->AddForce(step_.moveDirection * runSpeed, ForceMode::Force);
    PlaceCamera();
}

void RagdollMovement::PlaceCamera() {
    Camera* camera = mainCamera_.Get();
    const Rigidbody* pelvis = pelvisRB.Get();
    // If either is missing, the camera stays where it is.
    if (!camera || !pelvis) return;
    camera->transform().SetPosition(step_.CameraFollowing(pelvis->transform().Position()));
}

void RagdollMovement::StopMovement(bool stopMoving) { step_.StopMovement(anim.Get(), stopMoving); }

}  // namespace lf
