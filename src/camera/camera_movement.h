#pragma once
// The level camera: follows the player's hip from above and behind at a fixed offset, smoothly,
// and follows another body for a second when asked (a body just thrown) before it returns to
// the player. It never turns. It moves its own object; put the Camera on a child so that a
// shake of the main camera's local position rides on top of the follow.
#include <limits>

#include "platform/core/component.h"
#include "platform/core/static_instance.h"
#include "platform/core/math.h"

namespace lf {

class CameraMovement : public Component {
    LF_COMPONENT(CameraMovement, Component)
public:
    // The scene's camera, for other parts to reach.
    static inline StaticInstance<CameraMovement> Instance;
    static constexpr float CamYOffset = 19.0f;
    static constexpr float CamZOffset = -20.0f;
    // The share of the remaining way taken per second of frame time (clamped to the whole way).
    static constexpr float kGlideRate = 2.0f;
    static constexpr float kFollowSeconds = 1.0f;
    // Follows running at once that start without touching the heap.
    static constexpr int kFollowsAtOnce = 3;

    // Metres the camera stands further back than its offset: the followed body then shows
    // above the screen's middle, clear of the joystick at the bottom.
    float standBack = 0;

    Vec3 newCameraPos{0};
    Ref<Transform> followingObject;
    Ref<Transform> playerTransform;

    // Follows `target` for a second, then the player again. Returns at once.
    void ChangeFollowingObject(Transform* target);
    // The player's throw: the camera follows the thrown body when the player asks for it.
    void OnPlayerThrew();
    Routine FollowObjectRoutine(Ref<Transform> target);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    WaitForSeconds followDuration_{kFollowSeconds};
    float floorHeight_ = std::numeric_limits<float>::lowest();  // no floor until a player is seen
};

// One frame of a follow camera's glide: position + (goal - position) * clamp(rate * dt, 0, 1).
inline Vec3 GlideToward(const Vec3& position, const Vec3& goal, float rate, float dt) {
    return position + (goal - position) * math::Clamp01(rate * dt);
}

// A followed point this far below where the player's hip stood when the camera started has left
// the arena (a player lying on the floor has its hip well above that). From there the follow
// cameras keep their height and follow across only: the arena stays in view as the body drops
// out of it past an edge or down a hole, instead of the view sinking until the floor fills it.
inline constexpr float kFollowFloorDrop = 1.5f;

// The point a follow camera aims at for `followed`: the same, but never below `floorHeight`.
inline Vec3 HeldAboveFloor(Vec3 followed, float floorHeight) {
    if (followed.y < floorHeight) followed.y = floorHeight;
    return followed;
}

}  // namespace lf
