#pragma once
// Walks and turns the player with the on-screen joystick, relative to the camera's view. Its
// press handler starts the level (OnPlayStartPress tells the game state, which sits above and
// sets the flag this follows); before that nothing moves. A captive or limp player does not
// move at all; one that lashes or holds its whip turns on the spot without walking.
#include "combat/locomotion_step.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/singleton.h"
#include "platform/input/collider_pointer.h"

namespace lf {

class Animator;
class Camera;
class CharacterMover;
class PlayerController;

// Also a pointer handler: a press on the character's own collider starts play as the stick's does.
class CharacterMovement : public Singleton<CharacterMovement>, public IMouseHandler {
    LF_COMPONENT(CharacterMovement, Singleton<CharacterMovement>)
public:
    float runSpeed = 5.0f;
    float rotationSpeed = 10.0f;
    Ref<Animator> anim;
    // The squared stick deflection of the last frame it was read.
    float speed = 0;

    // A press of the stick or on the character's own collider: play starts.
    Event OnPlayStartPress;

    // The scene's joystick's.
    bool IsPointerUp() const;

    // The joystick's press, or a press on the character's own collider: play starts.
    void OnMouseDown() override;
    // Whether play runs, as the game state says; nothing walks before the first press.
    bool PlayStarted() const { return playStarted_; }
    void SetPlayStarted(bool started) { playStarted_ = started; }
    // Switches walking off (true) or on again; shows "Idle" at once.
    void StopMovement(bool stop);

    const Vec3& MoveDirection() const { return step_.moveDirection; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void MoveAndTurn();
    // Our rule: an airborne mover that made no move this frame still falls, so a player who
    // lets go of the stick over the edge does not hang in the air.
    void FallIfAirborne(bool moved);
    Camera* MainCamera();

    Ref<CharacterMover> characterMover_;
    Ref<PlayerController> playerController_;
    Ref<Camera> mainCamera_;
    LocomotionStep step_{.initialCameraPosition = {0, 10, -1}};
    bool playStarted_ = false;
};

}  // namespace lf
