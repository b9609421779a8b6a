#pragma once
// Switches a whole character body between animated and limp. Animated: the Animator on the
// root moves the bones (the transforms under the hip) and the limb bodies, kinematic, follow
// them, so they push what they meet but fall for nothing. Limp: the Animator is off, the limb
// bodies are dynamic and the bones follow them. The character's mover capsule is off while
// limp, so the limp body is all there is of it.
//
// Sits on the character's root. The controllers call SetLimp from MakeRagdoll and
// ResetPosition from theirs; the hip's offset and height are measured at creation.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Animator;
class CharacterMover;
class Collider;
class Rigidbody;

class RagdollBody : public Component {
    LF_COMPONENT(RagdollBody, Component)
public:
    // The pelvis: it and everything below it form the limp body.
    Ref<Transform> hip;
    // The body's own grab point, outside the hip (a holder switches it); optional.
    Ref<Rigidbody> grabPoint;

    // In this order: the mover on (false) or off (true); the Animator rebound, updated by zero
    // time and switched on (false) or off (true), so a body that stands up takes the pose of the
    // animator's first state at once; the limb bodies kinematic (false) or dynamic (true). A
    // body that stands up is teleported into that pose, and a free grab point back to its place.
    void SetLimp(bool limp);
    bool IsLimp() const { return isLimp_; }
    // Puts the root back under the hip: the hip at its creation height (keeping its x and z),
    // the root where it keeps the hip's creation offset. The limp parts keep their places
    // relative to the hip.
    void ResetPosition();
    // Puts the root of a standing body at `position`, its limbs and grab point carried along
    // at once rather than swept through whatever lies between.
    void MoveTo(const Vec3& position);
    // Whether "Ground" lies under the hip, close enough to stand on, or right beside it (a hip
    // lying over a crack between two floor pieces): a body flung past the arena's edge must
    // not stand up in the air where its fall happened to be.
    bool GroundBelow() const;
    static constexpr float kStandDepth = 2.5f;  // metres under the hip
    static constexpr float kStandReach = 0.6f;  // metres round the hip
    // Whether the hip has all but stopped: the body lies on something rather than falling.
    bool AtRest() const;
    static constexpr float kRestSpeed = 0.3f;  // metres a second

    const Vec3& HipOffset() const { return hipOffset_; }
    float OriginalHipYPos() const { return originalHipYPos_; }
    const std::vector<Ref<Rigidbody>>& Bodies() const { return rBodies_; }

    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    bool GrabPointIsOutsideHip() const;
    // A grab point that no holder has goes back to its place on the standing body.
    void RestoreGrabPoint();
    // Tells physics where the bodies now are, so a moved kinematic limb does not sweep through
    // what lies between its old place and its new one.
    void TeleportBodies();

    std::vector<Ref<Rigidbody>> rBodies_;
    mutable std::vector<Collider*> nearby_;  // scratch of the ground test
    Ref<CharacterMover> mover_;
    Ref<Animator> animator_;
    Vec3 hipOffset_{0};
    float originalHipYPos_ = 0;
    bool isLimp_ = false;
    Vec3 grabRestPosition_{0};
    Quat grabRestRotation_{1, 0, 0, 0};
};

}  // namespace lf
