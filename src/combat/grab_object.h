#pragma once
// The grab point: the small body part by which a character is detected, caught and pulled to
// its holder's hold point. It carries the collider the detection boxes see and a rigid body.
#include "combat/character_controller.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class GrabObject : public Component {
    LF_COMPONENT(GrabObject, Component)
public:
    // Pull rate per second toward followingObject.
    float followSpeed = 5.0f;
    // The holder's hold point while this grab point is pulled; none otherwise.
    Ref<Transform> followingObject;
    // The body this grab point belongs to, found at creation on this object or its parents.
    Ref<ICharacterController> chController;

    // Set while a holder (or a blast) has caught this grab point.
    bool IsGrabbed() const { return isGrabbed_; }
    void SetIsGrabbed(bool grabbed) { isGrabbed_ = grabbed; }
    // Off while its body cannot be caught at all (a boss on its way back to the arena): reach
    // boxes and blasts pass it by, though it stays where they can see it.
    bool IsCatchable() const { return catchable_; }
    void SetCatchable(bool catchable) { catchable_ = catchable; }

    // One frame of the pull: an exponential approach that lands exactly on the target once
    // dt * followSpeed reaches 1.
    static Vec3 Pull(const Vec3& position, const Vec3& target, float dt, float followSpeed) {
        return position + (target - position) * math::Clamp01(dt * followSpeed);
    }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    void LetGoOfGoneHolder();

    bool isGrabbed_ = false;
    bool catchable_ = true;
};

}  // namespace lf
