#pragma once
// The kinematic capsule mover: Move() slides the object along walls, climbs steps up to
// stepOffset and slopes up to slopeLimit, and reports what it touched. Its capsule pushes
// dynamic bodies and shows in triggers and queries, but never meets the bodies of its own
// character (colliders on its object and below it). Disabling it switches its capsule off.
#include "platform/physics/collide_and_slide.h"
#include "platform/physics/collider.h"

namespace lf {

class CharacterMover : public Collider {
    LF_COMPONENT(CharacterMover, Collider)
public:
    CharacterMover() { near_.reserve(kNearRoom); }

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    float StepOffset() const { return stepOffset_; }
    void SetStepOffset(float v) { stepOffset_ = v; }
    float SlopeLimit() const { return slopeLimit_; }  // degrees
    void SetSlopeLimit(float v) { slopeLimit_ = v; }
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float v) { skinWidth_ = v; }

    // Moves by `motion` (world units) with collisions; returns CollisionFlags bits.
    int Move(const Vec3& motion);
    bool IsGrounded() const { return isGrounded_; }
    int Flags() const { return collisionFlags_; }
    // Of the last move, per second of the frame it was made in.
    const Vec3& Velocity() const { return velocity_; }

    void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc Shape(const Vec3& scale) const override;
    void Reflect(Reflector& r) override;

    // The capsule's centre in world space.
    Vec3 CapsuleCentre() const;

private:
    // Room around a move's reach for rounding: what the gather leaves out must be out of reach.
    static constexpr float kGatherSlack = 0.05f;
    // Bodies near one move before its list allocates (a level has a few hundred in all).
    static constexpr size_t kNearRoom = 256;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    bool isGrounded_ = false;
    int collisionFlags_ = CollisionNone;
    Vec3 velocity_{0};
    std::vector<BodyHandle> near_;  // the bodies near the present move, kept for its capacity
};

}  // namespace lf
