#include "combat/character_movement.h"

#include <algorithm>

#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(CharacterMovement)

Vec3 LocomotionMath::Flatten(const Vec3& v) {
    const Vec3 flat(v.x, 0, v.z);
    const float length = glm::length(flat);
    return length > 0.00001f ? flat / length : Vec3(0);
}

Quat LocomotionMath::TurnToward(const Quat& current, const Vec3& direction, float rotationSpeed, float dt) {
    return glm::slerp(current, math::LookRotation(direction, math::Up), math::Clamp01(rotationSpeed * dt));
}

void CharacterMovement::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("runSpeed", runSpeed);
    r.Field("rotationSpeed", rotationSpeed);
    r.Field("anim", anim);
    r.State("speed", speed);
    r.State("moveDirection", moveDirection_);
    r.State("InputX", inputX_);
    r.State("InputZ", inputZ_);
    r.State("initialPlayerPosition", initialPlayerPosition_);
    r.State("initialCameraPosition", initialCameraPosition_);
    r.State("swimSpeed", swimSpeed_);
    r.State("stop", stop_);
    r.State("InWater", inWater_);
}

void CharacterMovement::Awake() {
    characterController_ = GetComponent<CharacterMover>();
    playerController_ = GetComponent<PlayerController>();
    mainCamera_ = Camera::Main();
    swimSpeed_ = runSpeed * kSwimFactor;
}

void CharacterMovement::Start() {
    if (GameManager* game = GameManager::Instance())
        if (Joystick* joystick = game->joystick.Get()) joystick->OnMouseDownEvent.Add<&CharacterMovement::OnMouseDown>(this);
    initialCameraPosition_ = Vec3(0, 10, -1);
    initialPlayerPosition_ = transform().Position();
}

bool CharacterMovement::IsPointerUp() const {
    const GameManager* game = GameManager::Instance();
    const Joystick* joystick = game ? game->joystick.Get() : nullptr;
    return joystick ? joystick->IsPointerUp : true;
}

void CharacterMovement::OnMouseDown() {
    if (GameManager* game = GameManager::Instance()) game->SetGameStarted(true);
}

Camera* CharacterMovement::MainCamera() {
    if (!mainCamera_) mainCamera_ = Camera::Main();
    return mainCamera_.Get();
}

void CharacterMovement::Update() {
    const PlayerController* player = playerController_.Get();
    const PlayerStateEnum state = player ? player->PlayerState() : PlayerStateEnum::Normal;
    if (state == PlayerStateEnum::IsGrabbed || state == PlayerStateEnum::Ragdoll) return;
    const GameManager* game = GameManager::Instance();
    if (!game || !game->GameStarted()) return;
    const Joystick* joystick = game->joystick.Get();
    inputX_ = joystick ? joystick->Horizontal() : 0;
    inputZ_ = joystick ? joystick->Vertical() : 0;
    speed = inputZ_ * inputZ_ + inputX_ * inputX_;
    const CharacterMover* mover = characterController_.Get();
    const Vec3 before = mover ? transform().Position() : Vec3(0);
    if (speed > 0 && !stop_) {
        SetWalking(true);
        MoveAndTurn();
    } else {
        SetWalking(false);
    }
    FallIfAirborne(mover && transform().Position() != before);
}

void CharacterMovement::SetWalking(bool walking) {
    if (Animator* a = anim.Get()) {
        a->SetBool("Walk", walking);
        a->SetBool("Idle", !walking);
    }
}

void CharacterMovement::MoveAndTurn() {
    if (stop_) return;
    const GameManager* game = GameManager::Instance();
    const Joystick* joystick = game ? game->joystick.Get() : nullptr;
    inputX_ = joystick ? joystick->Horizontal() : 0;
    inputZ_ = joystick ? joystick->Vertical() : 0;
    const Camera* camera = MainCamera();
    const Vec3 f = camera ? LocomotionMath::Flatten(camera->transform().Forward()) : math::Forward;
    const Vec3 r = camera ? LocomotionMath::Flatten(camera->transform().Right()) : math::Right;
    moveDirection_ = f * inputZ_ + r * inputX_;
    const float dt = Time::DeltaTime();
    if (LocomotionMath::CanFace(moveDirection_))
        transform().SetRotation(LocomotionMath::TurnToward(transform().Rotation(), moveDirection_, rotationSpeed, dt));
    moveDirection_.y += Physics::Gravity().y;
    const PlayerController* player = playerController_.Get();
    if (player && player->PlayerState() != PlayerStateEnum::Normal) return;
    if (CharacterMover* mover = characterController_.Get())
        mover->Move(moveDirection_ * dt * (inWater_ ? swimSpeed_ : runSpeed));
}

void CharacterMovement::FallIfAirborne(bool moved) {
    CharacterMover* mover = characterController_.Get();
    if (moved || !mover || !mover->Enabled() || mover->IsGrounded()) return;
    mover->Move(Vec3(0, Physics::Gravity().y, 0) * Time::DeltaTime() * runSpeed);
}

void CharacterMovement::StopMovement(bool stopMoving) {
    stop_ = stopMoving;
    SetWalking(false);
}

void CharacterMovement::MoveBesideNewBuilding(const Vec3& pos, float range) {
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
            if (Camera* camera = MainCamera())
                camera->transform().SetPosition(
                    {newCameraPos_.x, newCameraPos_.y, std::clamp(newCameraPos_.z, MinCamZPos, MaxCamZPos)});
        })
        .OnComplete([moverRef] {
            if (CharacterMover* m = moverRef.Get()) m->SetEnabled(true);
        });
}

}  // namespace lf
