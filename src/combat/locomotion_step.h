#pragma once
// What the two player locomotion components share: the stick read, the turn toward the direction
// of travel, the "Walk"/"Idle" booleans, StopMovement and the side-step out of a span of x. Each
// component keeps its own cadence, gating, direction, push and camera rule.
#include <functional>

#include "platform/core/math.h"

namespace lf {

class Animator;
class CharacterMover;
class Joystick;
class Transform;

struct LocomotionStep {
    static constexpr float kSwimFactor = 0.7f;
    static constexpr float kSideStepSeconds = 0.2f;

    Vec3 moveDirection{0};
    float inputX = 0;
    float inputZ = 0;
    Vec3 initialPlayerPosition{0};
    Vec3 initialCameraPosition{0};
    Vec3 newCameraPos{0};
    float swimSpeed = 0;
    bool stop = false;
    bool inWater = false;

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
    // Side-steps `self` out of [pos.x - range, pos.x + range] in 0.2 s with the mover's collider
    // off; on every update newCameraPos follows `self` and goes to placeCamera.
    void MoveBesideNewBuilding(Transform& self, CharacterMover* mover, const Vec3& pos, float range,
                               std::function<void(const Vec3&)> placeCamera);
};

}  // namespace lf
