// One fixed step of the Bullet world, phase by phase (BulletWorld::Step), and the contact
// details read afterwards.
#include "platform/physics/bullet_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/bullet_slots.h"
#include "platform/physics/narrowphase_gate.h"

namespace lf {

using namespace bullet;

namespace {
// Solid bodies within this distance count as touching (Bullet keeps points up to 2 cm apart).
constexpr float kContactOffset = 0.01f;
}  // namespace

void BulletWorld::Step(float dt) {
    ++stepCount_;
    faults_.clear();
    contacts_.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;
    CapDriveForces();
    RecordVelocities(false);
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->ClearStaleBoxes();
    RecordVelocities(true);  // kinematic bodies got theirs from their moves during the step
    CatchFaults();
    ResetFaulted();
    KeepPoses();
    ReportFaults();
    GatherContacts();
}

void BulletWorld::SetIslandWalkInternal(bool on) { impl_->world.SetIslandWalk(on); }

void BulletWorld::SetNarrowphaseGateInternal(bool on) {
    impl_->dispatcher.setNearCallback(on ? &NarrowphaseWhereBoxesMeet : &btCollisionDispatcher::defaultNearCallback);
}

// A drive's force is capped by lowering its stiffness where the error is large.
void BulletWorld::CapDriveForces() {
    impl_->joints.ForEach([](JointHandle, std::unique_ptr<JointSlot>& j) {
        if (!j->alive || !j->configurable || !(j->desc.driveSpring > 0)) return;
        const float maxF = j->desc.driveMaxForce;
        if (maxF >= 3.0e38f) return;
        btGeneric6DofSpring2Constraint& c = *j->configurable;
        for (int i = 0; i < 3; ++i) {
            const float err = std::fabs(c.getAngle(i) - c.getRotationalLimitMotor(i)->m_equilibriumPoint);
            const float k = err > 1e-4f ? std::min(j->desc.driveSpring, maxF / err) : j->desc.driveSpring;
            c.setStiffness(3 + i, k, true);
        }
    });
}

// Velocities as the step began, for the impact speeds of its contacts.
void BulletWorld::RecordVelocities(bool kinematicOnly) {
    for (BodySlot* s : impl_->moving) {
        if (kinematicOnly && s->desc.motion == MotionType::Dynamic) continue;
        s->linearBefore = s->body->getLinearVelocity();
        s->angularBefore = s->body->getAngularVelocity();
    }
}

// Bodies gone wrong, caught before anything reads them, with every body their step shared
// (joined or touching: Bullet's island).
void BulletWorld::CatchFaults() {
    faultIslands_.clear();
    for (BodySlot* s : impl_->moving) {
        if (s->desc.motion != MotionType::Dynamic) continue;
        const btRigidBody& b = *s->body;
        const btTransform& t = b.getWorldTransform();
        s->stepPose = {FromBt(t.getOrigin()), FromBt(t.getRotation())};
        s->stepPoseOf = stepCount_;
        const PoseFault f =
            CheckPose(s->stepPose.position, s->stepPose.rotation, FromBt(b.getLinearVelocity()), FromBt(b.getAngularVelocity()), limits_);
        if (f == PoseFault::None) continue;
        faults_.push_back({s->handle, f});
        if (b.getIslandTag() >= 0) faultIslands_.push_back(b.getIslandTag());
    }
    if (faultIslands_.empty()) return;
    const size_t primary = faults_.size();
    for (BodySlot* s : impl_->moving) {
        if (s->desc.motion != MotionType::Dynamic) continue;
        const int island = s->body->getIslandTag();
        if (std::find(faultIslands_.begin(), faultIslands_.end(), island) == faultIslands_.end()) continue;
        bool listed = false;
        for (size_t k = 0; k < primary; ++k) listed = listed || faults_[k].body == s->handle;
        if (!listed) faults_.push_back({s->handle, PoseFault::None});
    }
}

// The caught bodies go back to their last good pose, at rest.
void BulletWorld::ResetFaulted() {
    for (const Fault& f : faults_) {
        BodySlot& s = **impl_->bodies.Find(f.body);
        btRigidBody& b = *s.body;
        b.setWorldTransform(s.lastGood);
        b.setInterpolationWorldTransform(s.lastGood);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        impl_->world.updateSingleAabb(&b);
        s.current = s.lastGood;
        s.stepPoseOf = 0;  // read afresh
    }
}

// The poses of the last two steps, for interpolation; a dynamic body's new pose is good.
void BulletWorld::KeepPoses() {
    for (BodySlot* s : impl_->moving) {
        s->previous = s->current;
        s->current = s->body->getWorldTransform();
        if (s->desc.motion == MotionType::Dynamic) s->lastGood = s->current;
    }
}

void BulletWorld::ReportFaults() const {
    // Once per body: a body that keeps going wrong is reset at every step, and the log says it once.
    for (const Fault& f : faults_) {
        BodySlot& s = **impl_->bodies.Find(f.body);
        if (s.faultReported) continue;
        s.faultReported = true;
        Log::Error(DescribePoseFault(s.desc.name, f.fault));
    }
}

// Contacts of this step, one entry per pair of colliders; their points, normal and impact
// speed are read later for the pairs that turn out to be new (FillContactDetails).
void BulletWorld::GatherContacts() {
    btCollisionDispatcher& dispatcher = impl_->dispatcher;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const BodySlot* a = SlotOf(m->getBody0());
        const BodySlot* b = SlotOf(m->getBody1());
        if (!a || !b) continue;
        const bool trigger = a->desc.trigger || b->desc.trigger;
        const float threshold = trigger ? 0.0f : kContactOffset;
        const size_t first = contacts_.size();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > threshold) continue;
            const std::uint32_t idA = a->PartId(pt.m_index0);
            const std::uint32_t idB = b->PartId(pt.m_index1);
            bool known = false;
            for (size_t k = first; k < contacts_.size() && !known; ++k)
                known = contacts_[k].idA == idA && contacts_[k].idB == idB;
            if (known) continue;
            ContactData& c = contacts_.emplace_back();
            c.idA = idA;
            c.idB = idB;
            c.bodyA = a->handle;
            c.bodyB = b->handle;
            c.trigger = trigger;
            c.source = m;
        }
    }
}

void BulletWorld::FillContactDetails(size_t index) {
    if (index >= contacts_.size()) return;
    ContactData& c = contacts_[index];
    if (c.pointCount > 0 || !c.source) return;
    const auto* m = static_cast<const btPersistentManifold*>(c.source);
    const BodySlot* a = SlotOf(m->getBody0());
    const BodySlot* b = SlotOf(m->getBody1());
    const float threshold = c.trigger ? 0.0f : kContactOffset;
    for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (pt.getDistance() > threshold || a->PartId(pt.m_index0) != c.idA || b->PartId(pt.m_index1) != c.idB) continue;
        if (c.pointCount == 0) {
            c.normal = FromBt(pt.m_normalWorldOnB);
            // Speeds from before the solver stopped them: what the impact was.
            c.relativeVelocity =
                FromBt(a->VelocityBefore(pt.getPositionWorldOnA()) - b->VelocityBefore(pt.getPositionWorldOnB()));
        }
        if (c.pointCount < ContactData::kMaxPoints) {
            c.points[c.pointCount] = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            c.separations[c.pointCount] = pt.getDistance();
            ++c.pointCount;
        }
    }
}

}  // namespace lf
