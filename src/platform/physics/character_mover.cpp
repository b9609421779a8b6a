/*
 * Moves an upright capsule through the level by queries. Move brings the physics world up to date,
 * gathers the nearby bodies once, pushes the capsule out of overlaps, slides it, then writes the
 * transform and feeds the module the result. The push and the slide both work on that one gathered
 * list, so its reach has to cover them together.
 */
#include "platform/physics/character_mover.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/world_capsule_sweeper.h"
#include "platform/physics/world_triangles.h"

namespace lf {

LF_REGISTER_COMPONENT(CharacterMover)

void CharacterMover::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", radius_, FieldRange::Above(0));
    r.Field("height", height_, FieldRange::AtLeast(0));
    r.Field("stepOffset", stepOffset_, FieldRange::AtLeast(0));
    r.Field("slopeLimit", slopeLimit_, FieldRange::Between(0, 180));
    r.Field("skinWidth", skinWidth_, FieldRange::AtLeast(0));
    r.Field("minMoveDistance", minMoveDistance_, FieldRange::AtLeast(0));
    r.State("isGrounded", isGrounded_);
    r.State("collisionFlags", collisionFlags_);
    r.State("velocity", velocity_);
}

void CharacterMover::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CharacterMover::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

ShapeDesc CharacterMover::Shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeDesc::Kind::Capsule;
    s.direction = 1;
    const Vec3 a = glm::abs(scale);
    // The wider of the x and z scales sets the radius and y sets the height, which is kept to at
    // least two radii. Radius 0.5 and height 2 at scale (1, 0.25, 3) give radius 1.5 and height
    // max(0.5, 3) = 3, a sphere.
    s.radius = std::max(0.01f, std::fabs(radius_) * std::max(a.x, a.z));
    s.height = std::max(std::fabs(height_) * a.y, 2 * s.radius);
    return s;
}

Vec3 CharacterMover::CapsuleCentre() const {
    // The offset is scaled but not rotated, in keeping with the identity rotation the triangles
    // are built with.
    return transform().Position() + Center() * transform().LossyScale();
}

void CharacterMover::GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    const ShapeDesc s = Shape(transform().LossyScale());
    AppendCapsuleTriangles(CapsuleCentre(), math::Identity(), s.radius, s.height, 1, verts, indices);
}

int CharacterMover::Move(const Vec3& motion) {
    // Turned away before anything is written, so the flags, grounding and velocity still tell of
    // the move before.
    if (!IsActiveAndEnabled() || !math::IsFinite(motion)) return CollisionNone;
    PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld());
    const Vec3 start = transform().Position();
    if (!m) {
        // No physics in this world: nothing to meet.
        transform().SetPosition(start + motion);
        collisionFlags_ = CollisionNone;
        isGrounded_ = false;
    } else {
        m->SyncForQuery();  // other movers where they are now
        const ShapeDesc s = Shape(transform().LossyScale());
        BulletWorld& w = m->BackendInternal();
        Vec3 centre = CapsuleCentre();
        // Taken before the push and the slide, so that subtracting it at the end turns the
        // capsule's centre back into the object's position.
        const Vec3 offset = centre - start;
        const std::uint32_t group = CreationId();
        // One broadphase walk for the whole move: the push below is at most a radius, and no
        // sweep of the slide reaches further than the step height plus the motion.
        const float reach = s.radius + std::max(0.0f, stepOffset_) + glm::length(motion) + kGatherSlack;
        w.GatherNearCapsule(s.radius, s.height, centre, reach, gameObject().layer, group, near_);
        // Out of anything that moved into the capsule since the last move, a little at a time.
        const Vec3 push = w.CapsulePenetrationAmong(near_, s.radius, s.height, centre);
        const float pushLen = glm::length(push);
        // The correction is cut to one radius per move, which the reach above counts on: a push of
        // 1.2 with radius 0.5 is scaled by 0.5 / 1.2. A length near zero is skipped, as it would
        // be the divisor.
        if (pushLen > 1e-5f) centre += push * (std::min(pushLen, s.radius) / pushLen);
        // A shorter motion is not swept, yet the push out of overlaps still moves the object.
        if (glm::length(motion) >= minMoveDistance_) {
            const WorldCapsuleSweeper sweeper(w, near_, s.radius, s.height, gameObject().layer, group);
            SlideSettings settings;
            settings.stepOffset = std::max(0.0f, stepOffset_);
            // The field admits up to 180 degrees, but the walkable test compares with the cosine
            // of the limit, so past 90 even surfaces facing downward would pass as ground.
            settings.slopeLimit = std::clamp(slopeLimit_, 0.0f, 90.0f);
            settings.skinWidth = std::max(0.0f, skinWidth_);
            settings.footOffset = s.height * 0.5f;
            const SlideResult r = CollideAndSlide(centre, motion, sweeper, settings);
            centre = r.position;
            collisionFlags_ = r.flags;
            isGrounded_ = (r.flags & CollisionBelow) != 0;
        } else {
            collisionFlags_ = CollisionNone;
        }
        transform().SetPosition(centre - offset);
        m->FeedMover(*this);
    }
    const float dt = Time::DeltaTime();
    // Taken from where the object really ended, so a wall lowers it and the push out of overlaps
    // counts too. Covering 0.1 units in 0.02 seconds gives 5; a zero time step gives zero instead
    // of a division by it.
    velocity_ = dt > 0 ? (transform().Position() - start) / dt : Vec3(0);
    return collisionFlags_;
}

}  // namespace lf
