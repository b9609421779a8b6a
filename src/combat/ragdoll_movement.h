#pragma once
// Locomotion for a body moved by forces on its pelvis instead of a character mover: its own
// joystick, world axes instead of the camera's, a physics-step cadence, and a camera that keeps
// its offset from the pelvis. It logs the stick deflection every step.
#include "combat/locomotion_step.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Animator;
class Camera;
class CharacterMover;
class Joystick;
class Rigidbody;

class RagdollMovement : public Component {
    LF_COMPONENT(RagdollMovement, Component)
public:
    static constexpr float kWalkThreshold = 0.001f;

    float runSpeed = 5.0f;
    float rotationSpeed = 10.0f;
    Ref<Animator> anim;
    Ref<Joystick> joystick;
    Ref<Rigidbody> pelvisRB;
    Ref<Transform> root;  // what turns toward the direction of travel
    float speed = 0;

    bool IsPointerUp() const;

    void StopMovement(bool stop);

    const Vec3& MoveDirection() const { return step_.moveDirection; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void MoveAndTurn();
    void PlaceCamera();

    Ref<CharacterMover> characterMover_;
    Ref<Camera> mainCamera_;
    LocomotionStep step_;
};

}  // namespace lf
