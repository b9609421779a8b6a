/*
 * Holds the locomotion steps that work on the shared stick, direction and stop values. ReadStick
 * fills the inputs, the calling component builds moveDirection from them, and Turn then faces the
 * root that way. The side-step runs on its own as a tween after the call returns.
 */
#include "combat/locomotion_step.h"

#include <utility>

#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/physics/character_mover.h"
#include "platform/tween/tween.h"

namespace lf {

Vec3 LocomotionStep::Flatten(const Vec3& v) {
    const Vec3 flat(v.x, 0, v.z);
    const float length = glm::length(flat);
    // The threshold avoids dividing by zero when the view points straight up or down; (3, 7, 4)
    // becomes (0.6, 0, 0.8).
    return length > 0.00001f ? flat / length : Vec3(0);
}

Quat LocomotionStep::TurnToward(const Quat& current, const Vec3& direction, float rotationSpeed, float dt) {
    // Clamping stops the turn at the goal on long frames; speed 10 and a 0.02 s frame go a fifth
    // of the way.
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

void LocomotionStep::MoveBesideNewBuilding(Transform& self, CharacterMover* mover, const Vec3& pos, float range,
                                           std::function<void(const Vec3&)> placeCamera) {
    const float x = self.Position().x;
    // Both edges count as inside. With pos.x 10 and range 3, x = 9 goes to 7 and x = 11 to 13; a
    // tie at x = 10 also goes to 13.
    if (x < pos.x - range || x > pos.x + range) return;
    if (mover) mover->SetEnabled(false);
    const float to = pos.x > x ? pos.x - range : pos.x + range;
    Ref<CharacterMover> moverRef(mover);
    Tween::MoveX(self, to, kSideStepSeconds)
        .SetEase(Ease::Linear)
        .OnUpdate([this, &self, place = std::move(placeCamera)] {
            newCameraPos = CameraFollowing(self.Position());
            place(newCameraPos);
        })
        .OnComplete([moverRef] {
            if (CharacterMover* m = moverRef.Get()) m->SetEnabled(true);
        });
}

}  // namespace lf
