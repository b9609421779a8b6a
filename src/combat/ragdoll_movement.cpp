#include "combat/ragdoll_movement.h"

#include <string>

#include "combat/character_movement.h"
#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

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
    r.State("moveDirection", moveDirection_);
    r.State("initialPlayerPosition", initialPlayerPosition_);
    r.State("initialCameraPosition", initialCameraPosition_);
    r.State("stop", stop_);
}

void RagdollMovement::Awake() {
    characterController_ = GetComponent<CharacterMover>();
    mainCamera_ = Camera::Main();
    swimSpeed_ = runSpeed * CharacterMovement::kSwimFactor;
}

void RagdollMovement::Start() {
    if (!mainCamera_) mainCamera_ = Camera::Main();
    if (const Camera* camera = mainCamera_.Get()) initialCameraPosition_ = camera->transform().Position();
    if (const Rigidbody* pelvis = pelvisRB.Get()) initialPlayerPosition_ = pelvis->transform().Position();
}

bool RagdollMovement::IsPointerUp() const {
    const Joystick* j = joystick.Get();
    return j ? j->IsPointerUp : true;
}

void RagdollMovement::FixedUpdate() {
    const Joystick* j = joystick.Get();
    inputX_ = j ? j->Horizontal() : 0;
    inputZ_ = j ? j->Vertical() : 0;
    speed = inputZ_ * inputZ_ + inputX_ * inputX_;
    Log::Info("Speed is: " + std::to_string(speed));
    if (speed > kWalkThreshold && !stop_) {
        SetWalking(true);
        MoveAndTurn();
    } else {
        SetWalking(false);
    }
}

void RagdollMovement::SetWalking(bool walking) {
    if (Animator* a = anim.Get()) {
        a->SetBool("Walk", walking);
        a->SetBool("Idle", !walking);
    }
}

void RagdollMovement::MoveAndTurn() {
    if (stop_) return;
    const Joystick* j = joystick.Get();
    inputX_ = j ? j->Horizontal() : 0;
    inputZ_ = j ? j->Vertical() : 0;
    moveDirection_ = Vec3(inputX_, 0, inputZ_);
    if (Transform* r = root.Get(); r && LocomotionMath::CanFace(moveDirection_))
        r->SetRotation(LocomotionMath::TurnToward(r->Rotation(), moveDirection_, rotationSpeed, Time::DeltaTime()));
    if (Rigidbody* pelvis = pelvisRB.Get()) pelvis->AddForce(moveDirection_ * runSpeed, ForceMode::Force);
    PlaceCamera();
}

void RagdollMovement::PlaceCamera() {
    Camera* camera = mainCamera_.Get();
    const Rigidbody* pelvis = pelvisRB.Get();
    if (!camera || !pelvis) return;
    camera->transform().SetPosition(initialCameraPosition_ + (pelvis->transform().Position() - initialPlayerPosition_));
}

void RagdollMovement::StopMovement(bool stopMoving) {
    stop_ = stopMoving;
    SetWalking(false);
}

void RagdollMovement::MoveBesideNewBuilding(const Vec3& pos, float range) {
    Transform& self = transform();
    const float x = self.Position().x;
    if (x < pos.x - range || x > pos.x + range) return;
    CharacterMover* mover = characterController_.Get();
    if (mover) mover->SetEnabled(false);
    const float to = pos.x > x ? pos.x - range : pos.x + range;
    Ref<CharacterMover> moverRef(mover);
    Tween::MoveX(self, to, 0.2f)
        .SetEase(Ease::Linear)
        .OnUpdate([this] {
            newCameraPos_ = initialCameraPosition_ + (transform().Position() - initialPlayerPosition_);
            if (Camera* camera = mainCamera_.Get()) camera->transform().SetPosition(newCameraPos_);
        })
        .OnComplete([moverRef] {
            if (CharacterMover* m = moverRef.Get()) m->SetEnabled(true);
        });
}

}  // namespace lf
