#pragma once
// The steps of the player's locomotion (CharacterMovement): the stick read, the turn toward the
// direction of travel, the "Walk"/"Idle" booleans and StopMovement.
#include "platform/core/math.h"

namespace lf {

class Animator;
class Joystick;
class Transform;

struct LocomotionStep {
    Vec3 moveDirection{0};
    float inputX = 0;
    float inputZ = 0;
    Vec3 initialPlayerPosition{0};
    Vec3 initialCameraPosition{0};
    Vec3 newCameraPos{0};
    bool stop = false;

    // A direction with y dropped, normalised; zero when it is 0.00001 long or less.
    static Vec3 Flatten(const Vec3& v);
    // Whether a move direction is long enough to face.
    static bool CanFace(const Vec3& direction) { return glm::dot(direction, direction) >= 9.99999944e-11f; }
    // The rotation after turning toward `direction` by rotationSpeed * dt of the way.
    static Quat TurnToward(const Quat& current, const Vec3& direction, float rotationSpeed, float dt);
    // Turns `root` toward moveDirection when it is long enough to face.
    void Turn(Transform& root, float rotationSpeed, float dt) const;
    static void SetWalking(Animator* anim, bool walking);

    // Reads the stick into inputX and inputZ (zero without a stick); answers the squared deflection.
    float ReadStick(const Joystick* joystick);
    // Switches walking off (true) or on again; shows "Idle" at once.
    void StopMovement(Animator* anim, bool stopMoving);
    // The camera position that keeps the start offset from `position`.
    Vec3 CameraFollowing(const Vec3& position) const {
        return initialCameraPosition + (position - initialPlayerPosition);
    }
};

}  // namespace lf
