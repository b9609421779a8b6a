/*
 * Turns the stick's deflection into a camera-relative step of the character mover once per frame.
 * Update first checks the player's state and whether the game has started, then reads the stick
 * and hands over to MoveAndTurn. Whether the position changed during that call tells
 * FallIfAirborne if gravity still has to be applied. The stick values, direction and stop flag
 * live in step_, which also carries out the turn and the side-step.
 */
#include "combat/character_movement.h"

#include <algorithm>

#include "combat/locomotion_step.h"
#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace lf {

LF_REGISTER_COMPONENT(CharacterMovement)

void CharacterMovement::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("runSpeed", runSpeed);
    r.Field("rotationSpeed", rotationSpeed);
    r.Field("anim", anim);
    r.State("speed", speed);
    r.State("moveDirection", step_.moveDirection);
    r.State("InputX", step_.inputX);
    r.State("InputZ", step_.inputZ);
    r.State("initialPlayerPosition", step_.initialPlayerPosition);
    r.State("initialCameraPosition", step_.initialCameraPosition);
    r.State("swimSpeed", step_.swimSpeed);
    r.State("stop", step_.stop);
    r.State("InWater", step_.inWater);
}

void CharacterMovement::Awake() {
    characterController_ = GetComponent<CharacterMover>();
    playerController_ = GetComponent<PlayerController>();
    mainCamera_ = Camera::Main();
    // Derived once from runSpeed, so 5 gives 3.5; a later change of runSpeed does not reach the
    // swim speed.
    step_.swimSpeed = runSpeed * LocomotionStep::kSwimFactor;
}

void CharacterMovement::Start() {
    if (GameManager* game = GameManager::Instance())
        if (Joystick* joystick = game->joystick.Get()) joystick->OnMouseDownEvent.Add<&CharacterMovement::OnMouseDown>(this);
    // These two positions fix the camera offset for side-steps: starting at (2, 0, 5), a character
    // now at (4, 0, 5) puts the camera at (2, 10, -1).
    step_.initialCameraPosition = Vec3(0, 10, -1);
    step_.initialPlayerPosition = transform().Position();
}

// Without a game manager or joystick the answer is true, as if nobody were touching the stick.
bool CharacterMovement::IsPointerUp() const {
    const GameManager* game = GameManager::Instance();
    const Joystick* joystick = game ? game->joystick.Get() : nullptr;
    return joystick ? joystick->IsPointerUp : true;
}

void CharacterMovement::OnMouseDown() {
    if (GameManager* game = GameManager::Instance()) game->SetGameStarted(true);
}

// Looks the camera up again when the stored reference is empty, so the result can still be null
// and callers check it.
Camera* CharacterMovement::MainCamera() {
    if (!mainCamera_) mainCamera_ = Camera::Main();
    return mainCamera_.Get();
}

void CharacterMovement::Update() {
    const PlayerController* player = playerController_.Get();
    const PlayerStateEnum state = player ? player->PlayerState() : PlayerStateEnum::Normal;
    // Leaves before the animator and the fall are touched, so a captive or limp body is not moved
    // from here. A missing PlayerController counts as Normal.
    if (state == PlayerStateEnum::IsGrabbed || state == PlayerStateEnum::Ragdoll) return;
    const GameManager* game = GameManager::Instance();
    if (!game || !game->GameStarted()) return;
    speed = step_.ReadStick(game->joystick.Get());
    const CharacterMover* mover = characterController_.Get();
    // Taken before the step, because comparing positions afterwards shows whether the mover really
    // got anywhere, for example when a wall blocks it.
    const Vec3 before = mover ? transform().Position() : Vec3(0);
    if (speed > 0 && !step_.stop) {
        LocomotionStep::SetWalking(anim.Get(), true);
        MoveAndTurn();
    } else {
        LocomotionStep::SetWalking(anim.Get(), false);
    }
    FallIfAirborne(mover && transform().Position() != before);
}

void CharacterMovement::MoveAndTurn() {
    if (step_.stop) return;
    const GameManager* game = GameManager::Instance();
    step_.ReadStick(game ? game->joystick.Get() : nullptr);
    const Camera* camera = MainCamera();
    const Vec3 f = camera ? LocomotionStep::Flatten(camera->transform().Forward()) : math::Forward;
    const Vec3 r = camera ? LocomotionStep::Flatten(camera->transform().Right()) : math::Right;
    step_.moveDirection = f * step_.inputZ + r * step_.inputX;
    const float dt = Time::DeltaTime();
    // The turn must come before gravity is added: with a downward part in moveDirection the
    // character would tilt toward the floor.
    step_.Turn(transform(), rotationSpeed, dt);
    step_.moveDirection.y += Physics::Gravity().y;
    const PlayerController* player = playerController_.Get();
    // Tested after the turn so that other states still rotate. No Move follows, so Update sees an
    // unchanged position and an airborne player still falls.
    if (player && player->PlayerState() != PlayerStateEnum::Normal) return;
    if (CharacterMover* mover = characterController_.Get())
        mover->Move(step_.moveDirection * dt * (step_.inWater ? step_.swimSpeed : runSpeed));
}

void CharacterMovement::FallIfAirborne(bool moved) {
    CharacterMover* mover = characterController_.Get();
    // A disabled mover is skipped, which keeps the fall from interfering while a side-step has it
    // switched off.
    if (moved || !mover || !mover->Enabled() || mover->IsGrounded()) return;
    mover->Move(Vec3(0, Physics::Gravity().y, 0) * Time::DeltaTime() * runSpeed);
}

void CharacterMovement::StopMovement(bool stopMoving) { step_.StopMovement(anim.Get(), stopMoving); }

void CharacterMovement::MoveBesideNewBuilding(const Vec3& pos, float range) {
    // Only the camera's z is clamped, to -100 through 20; x and y follow the character unchanged.
    step_.MoveBesideNewBuilding(transform(), characterController_.Get(), pos, range, [this](const Vec3& p) {
        if (Camera* camera = MainCamera())
            camera->transform().SetPosition({p.x, p.y, std::clamp(p.z, MinCamZPos, MaxCamZPos)});
    });
}

}  // namespace lf
