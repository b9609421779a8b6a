/*
 * Holds the steps that turn a stick reading into facing and animation state; callers supply the
 * root, the animator and the frame time.
 */
#include "combat/locomotion_step.h"

#include "input/joystick.h"
#include "platform/anim/animator.h"

namespace lf {

Vec3 LocomotionStep::Flatten(const Vec3& v) {
    const Vec3 flat(v.x, 0, v.z);
    const float length = glm::length(flat);
    // The test avoids dividing by zero; (3, 5, 4) flattens to length 5 and gives (0.6, 0, 0.8).
    return length > 0.00001f ? flat / length : Vec3(0);
}

Quat LocomotionStep::TurnToward(const Quat& current, const Vec3& direction, float rotationSpeed, float dt) {
    // At speed 10, dt 0.02 covers 0.2 of the turn; dt 0.2 would give 2, so the clamp stops at the
    // target.
    return glm::slerp(current, math::LookRotation(direction, math::Up), math::Clamp01(rotationSpeed * dt));
}

void LocomotionStep::Turn(Transform& root, float rotationSpeed, float dt) const {
    if (CanFace(moveDirection)) root.SetRotation(TurnToward(root.Rotation(), moveDirection, rotationSpeed, dt));
}

void LocomotionStep::SetWalking(Animator* anim, bool walking) {
    if (!anim) return;
    anim->SetBool("Walk", walking);
    anim->SetBool("Idle", !walking);
}

float LocomotionStep::ReadStick(const Joystick* joystick) {
    inputX = joystick ? joystick->Horizontal() : 0;
    inputZ = joystick ? joystick->Vertical() : 0;
    return inputZ * inputZ + inputX * inputX;
}

void LocomotionStep::StopMovement(Animator* anim, bool stopMoving) {
    stop = stopMoving;
    SetWalking(anim, false);
}

}  // namespace lf
