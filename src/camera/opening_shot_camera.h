#pragma once
// A follow camera that keeps the offset the scene placed it at from the player's hip. It opens
// at the position marked by targetPos, holds it for 2 s, then glides in behind the player,
// twice as fast as CameraMovement. A temporary follow lasts half a second.
#include <limits>

#include "platform/core/math.h"
#include "platform/core/singleton.h"

namespace lf {

class OpeningShotCamera : public Singleton<OpeningShotCamera> {
    LF_COMPONENT(OpeningShotCamera, Singleton<OpeningShotCamera>)
public:
    static constexpr float kGlideRate = 4.0f;
    static constexpr float kFollowSeconds = 0.5f;
    // Follows running at once that start without touching the heap.
    static constexpr int kFollowsAtOnce = 3;
    static constexpr float kOpeningSeconds = 2.0f;

    Ref<Transform> targetPos;
    Vec3 newCameraPos{0};
    Ref<Transform> followingObject;
    Ref<Transform> playerTransform;
    // Metres the camera stands further back than the scene placed it (see CameraMovement).
    float standBack = 0;
    Vec3 offset{0};
    bool activeCam = false;

    void ChangeFollowingObject(Transform* target);
    Routine FollowObjectRoutine(Ref<Transform> target);
    // Invoked by name 2 s after the start: following begins.
    void ActiveCamera();
    // The opening looks at `point` instead, from `closeness` times the follow offset away, and
    // following begins `seconds` later (or sooner, on ActiveCamera).
    void OpenOn(const Vec3& point, float seconds, float closeness);

    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;

protected:
    WaitForSeconds followDuration_{kFollowSeconds};
    float floorHeight_ = std::numeric_limits<float>::lowest();  // no floor until a player is seen
};

}  // namespace lf
