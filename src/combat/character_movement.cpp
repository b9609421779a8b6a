/*
 * Each Update reads the stick, walks and turns the player relative to the camera, then lets an
 * airborne body fall if nothing moved it. Play starts with OnMouseDown, and until then Update
 * returns early. The stick values, direction and stop flag live in step_, shared by the reading,
 * turning and moving steps. The player's CharacterState decides how far a frame gets: nothing,
 * turning alone, or turning and walking.
 */
#include "combat/character_movement.h"

#include "combat/locomotion_step.h"
#include "combat/player_controller.h"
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
    r.Field("initialCameraPosition", step_.initialCameraPosition);
    r.State("stop", step_.stop);
    r.State("playStarted", playStarted_);
}

void CharacterMovement::Awake() {
    characterMover_ = GetComponent<CharacterMover>();
    playerController_ = GetComponent<PlayerController>();
    mainCamera_ = Camera::Main();
}

void CharacterMovement::Start() {
    if (Joystick* joystick = Joystick::Instance())
        joystick->OnMouseDownEvent.Add<&CharacterMovement::OnMouseDown>(this);
    step_.initialPlayerPosition = transform().Position();
}

bool CharacterMovement::IsPointerUp() const {
    const Joystick* joystick = Joystick::Instance();
    return joystick ? joystick->IsPointerUp : true;
}

void CharacterMovement::OnMouseDown() {
    // Set before the event goes out, so its handlers already see PlayStarted() as true.
    playStarted_ = true;
    OnPlayStartPress.Invoke();
}

Camera* CharacterMovement::MainCamera() {
    if (!mainCamera_) mainCamera_ = Camera::Main();
    return mainCamera_.Get();
}

void CharacterMovement::Update() {
    const PlayerController* player = playerController_.Get();
    const CharacterState state = player ? player->State() : CharacterState::Normal;
    if (state == CharacterState::IsGrabbed || state == CharacterState::Ragdoll) return;
    if (!playStarted_) return;
    speed = step_.ReadStick(Joystick::Instance());
    const CharacterMover* mover = characterMover_.Get();
    // Kept to learn whether the mover got anywhere: a Move that was fully blocked leaves the
    // position equal, and the fall check below then still runs.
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
    step_.ReadStick(Joystick::Instance());
    const Camera* camera = MainCamera();
    const Vec3 f = camera ? LocomotionStep::Flatten(camera->transform().Forward()) : math::Forward;
    const Vec3 r = camera ? LocomotionStep::Flatten(camera->transform().Right()) : math::Right;
    step_.moveDirection = f * step_.inputZ + r * step_.inputX;
    const float dt = Time::DeltaTime();
    step_.Turn(transform(), rotationSpeed, dt);
    // Added after Turn, which therefore works with the direction as built from the flattened axes,
    // without gravity in it.
    step_.moveDirection.y += Physics::Gravity().y;
    const PlayerController* player = playerController_.Get();
    // Throw and GrabbedOpponent get this far, so they have turned but do not walk.
    if (player && player->State() != CharacterState::Normal) return;
    if (CharacterMover* mover = characterMover_.Get())
        mover->Move(step_.moveDirection * dt * runSpeed);
}

void CharacterMovement::FallIfAirborne(bool moved) {
    CharacterMover* mover = characterMover_.Get();
    if (moved || !mover || !mover->Enabled() || mover->IsGrounded()) return;
    // A steady fall without build-up, the same downward term as in MoveAndTurn: with gravity -10
    // and runSpeed 5, a 0.02 s frame drops 1 unit.
    mover->Move(Vec3(0, Physics::Gravity().y, 0) * Time::DeltaTime() * runSpeed);
}

void CharacterMovement::StopMovement(bool stopMoving) { step_.StopMovement(anim.Get(), stopMoving); }

}  // namespace lf
