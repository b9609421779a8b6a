#pragma once
// Walks and turns the player with the on-screen joystick, relative to the camera's view. Its
// press handler starts the level; before that nothing moves. A captive or limp player does not
// move at all; one that lashes or holds its whip turns on the spot without walking.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/singleton.h"
#include "platform/input/collider_pointer.h"

namespace lf {

class Animator;
class Camera;
class CharacterMover;
class PlayerController;

// The turn and the step of one frame, shared by both locomotion components.
struct LocomotionMath {
    // A direction with y dropped, normalised; zero when it is 0.00001 long or less.
    static Vec3 Flatten(const Vec3& v);
    // Whether a move direction is long enough to face.
    static bool CanFace(const Vec3& direction) { return glm::dot(direction, direction) >= 9.99999944e-11f; }
    // The root's rotation after turning toward `direction` by rotationSpeed * dt of the way.
    static Quat TurnToward(const Quat& current, const Vec3& direction, float rotationSpeed, float dt);
};

// Also a pointer handler: a press on the character's own collider starts play as the stick's does.
class CharacterMovement : public Singleton<CharacterMovement>, public IMouseHandler {
    LF_COMPONENT(CharacterMovement, Singleton<CharacterMovement>)
public:
    static constexpr float MinCamZPos = -100.0f;
    static constexpr float MaxCamZPos = 20.0f;
    static constexpr float kSwimFactor = 0.7f;

    float runSpeed = 5.0f;
    float rotationSpeed = 10.0f;
    Ref<Animator> anim;
    // The squared stick deflection of the last frame it was read.
    float speed = 0;

    bool InWater() const { return inWater_; }
    void SetInWater(bool inWater) { inWater_ = inWater; }
    // The joystick's, through the game state.
    bool IsPointerUp() const;

    // The joystick's press, or a press on the character's own collider: play starts.
    void OnMouseDown() override;
    // Switches walking off (true) or on again; shows "Idle" at once.
    void StopMovement(bool stop);
    // Side-steps out of the span [pos.x - range, pos.x + range] in 0.2 s, the camera keeping
    // its offset from the character.
    void MoveBesideNewBuilding(const Vec3& pos, float range);

    const Vec3& MoveDirection() const { return moveDirection_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void MoveAndTurn();
    // Our rule: an airborne mover that made no move this frame still falls, so a player who
    // lets go of the stick over the edge does not hang in the air.
    void FallIfAirborne(bool moved);
    void SetWalking(bool walking);
    Camera* MainCamera();

    Ref<CharacterMover> characterController_;
    Ref<PlayerController> playerController_;
    Ref<Camera> mainCamera_;
    Vec3 moveDirection_{0};
    float inputX_ = 0;
    float inputZ_ = 0;
    Vec3 initialPlayerPosition_{0};
    Vec3 initialCameraPosition_{0, 10, -1};
    Vec3 newCameraPos_{0};
    float swimSpeed_ = 0;
    bool stop_ = false;
    bool inWater_ = false;
};

}  // namespace lf
