/*
 * Creates, drives, reads and destroys joints addressed by handle. CreateJoint checks the bodies,
 * builds the constraint, adds it to the world and stores it in a slot; the other calls find that
 * slot again. Adding or removing a joint wakes the bodies it links and runs ApplyCcd on them
 * again, because sweeping depends on whether a body has joints.
 */
#include "platform/physics/bullet_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/bullet_slots.h"

namespace lf {

using namespace bullet;

JointHandle BulletWorld::CreateJoint(const JointDesc& desc) {
    BodySlot* body = impl_->Body(desc.body, __func__);
    if (!body) return kNoJoint;
    BodySlot* connected = desc.connected == kNoBody ? nullptr : impl_->Body(desc.connected, __func__);
    // kNoBody means a joint to the world, but a handle that names a body and does not resolve is
    // refused, not treated as the world.
    if (desc.connected != kNoBody && !connected) return kNoJoint;
    if (connected == body) {
        Log::Error("Physics: '" + body->desc.name + "' cannot be joined to itself");
        return kNoJoint;
    }
    auto slot = std::make_unique<JointSlot>();
    slot->alive = true;
    slot->desc = desc;
    slot->constraint = BuildConstraint(desc, *body->body, connected ? connected->body.get() : nullptr);
    // Stays null for a fixed joint, which is how the drive and rotation calls tell the two apart.
    if (desc.kind == JointDesc::Kind::Configurable)
        slot->configurable = static_cast<btGeneric6DofSpring2Constraint*>(slot->constraint.get());
    impl_->world.addConstraint(slot->constraint.get(), !desc.enableCollision);
    body->body->activate(true);
    // Comes after addConstraint, since ApplyCcd reads the body's joint count.
    ApplyCcd(*body->body, *body->shape, body->desc.motion);
    if (connected) {
        connected->body->activate(true);
        ApplyCcd(*connected->body, *connected->shape, connected->desc.motion);
    }
    ++liveJoints_;
    return impl_->joints.Add(std::move(slot), body->desc.name);
}

void BulletWorld::DestroyJoint(JointHandle h) {
    auto* slot = impl_->joints.Get(h, __func__);
    if (!slot) return;
    JointSlot& j = **slot;
    // A joint that is no longer alive is not taken out of the world here; only its slot is freed.
    if (j.alive) {
        impl_->world.removeConstraint(j.constraint.get());
        for (BodyHandle side : {j.desc.body, j.desc.connected})
            if (auto* b = impl_->bodies.Find(side)) {
                (*b)->body->activate(true);
                // With the constraint already removed, a dynamic body that has lost its last joint
                // is swept again.
                ApplyCcd(*(*b)->body, *(*b)->shape, (*b)->desc.motion);
            }
    }
    --liveJoints_;  // counted until freed, also when it died with one of its bodies
    (void)impl_->joints.Remove(h);
}

bool BulletWorld::IsValid(JointHandle h) const { return impl_->joints.Find(h) != nullptr; }

void BulletWorld::SetJointDrive(JointHandle h, const Quat& target, float spring, float damper, float maxForce) {
    JointSlot* j = impl_->Joint(h, __func__);
    if (!j || !j->configurable) return;
    // ApplyDrive normalises the target, so one of near-zero length has to stop here.
    if (!math::IsFinite(target) || glm::length(target) < 1e-6f) {
        Log::Error("Physics: a joint's target rotation must be a finite rotation; it was ignored");
        return;
    }
    j->desc.targetRotation = target;
    j->desc.driveSpring = std::max(0.0f, spring);
    j->desc.driveDamper = std::max(0.0f, damper);
    j->desc.driveMaxForce = maxForce > 0 ? maxForce : 0.0f;
    ApplyDrive(*j->configurable, target, j->desc.driveSpring, j->desc.driveDamper);
    // A sleeping body would not respond to the new drive.
    if (auto* b = impl_->bodies.Find(j->desc.body)) (*b)->body->activate(true);
}

Quat BulletWorld::JointRotation(JointHandle h) const {
    JointSlot* j = impl_->Joint(h, __func__);
    if (!j || !j->configurable) return math::Identity();
    // Refreshes the cached frames from the bodies' current poses before they are read.
    j->configurable->calculateTransforms();
    // The turn of the body's joint frame as seen from the connected side. It is identity at the
    // poses the joint was built in, where both frames coincide.
    const btMatrix3x3 rel = j->configurable->getCalculatedTransformA().getBasis().inverse() *
                            j->configurable->getCalculatedTransformB().getBasis();
    btQuaternion q;
    rel.getRotation(q);
    return FromBt(q);
}

}  // namespace lf
