/*
 * Duplicates a physics world into a second Bullet world that steps on its own. CopyOf rebuilds the
 * bodies that are in the world and then the live joints, in that order because joints look their
 * bodies up by handle index. RecordFeed queues the poses of the original's non-dynamic movers, and
 * Step takes one queued set, if there is one, before it simulates. Collision shapes are shared
 * with the original through shared_ptr, while rigid bodies and constraints belong to the copy.
 */
#include "platform/physics/bullet_bare_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "platform/physics/bullet_slots.h"

namespace lf {

using namespace bullet;

// Member order matters: the world is declared after the dispatcher, broadphase, solver and
// configuration it points to, so it is destroyed before them. The shapes, bodies and joints come
// later still and die first, which is why the destructor has to unhook them by hand.
struct BareBulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::shared_ptr<bullet::ShapeSet>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // by the original's handle index
    std::vector<BodyHandle> handles;                    // the original's handle of each copy
    struct Fed {
        btRigidBody* body;
        btTransform pose;
    };
    // One inner list per RecordFeed call; nextFeed is the first one not yet played.
    std::vector<std::vector<Fed>> feeds;  // noted by RecordFeed, fed by Step in order
    size_t nextFeed = 0;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    // Set before any body is added, so the first overlapping pairs already pass through the
    // filter.
    Impl() { world.getPairCache()->setOverlapFilterCallback(&filter); }
    // Joints go first because they refer to the bodies; both must leave the world while they still
    // exist.
    ~Impl() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b) world.removeRigidBody(b.get());
    }
};


BareBulletWorld::BareBulletWorld(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BareBulletWorld::~BareBulletWorld() = default;

void BareBulletWorld::SetKinematicPose(BodyHandle body, const Vec3& position, const Quat& rotation) {
    // An index beyond the table belongs to a body made after the copy; it is ignored, as is an
    // empty slot below.
    if (body.index >= impl_->bodies.size()) return;
    if (btRigidBody* b = impl_->bodies[body.index].get())
        b->setWorldTransform(bullet::ToBt(position, rotation));
}

void BareBulletWorld::RecordFeed(const BulletWorld& original) {
    // A set is queued even when nothing ends up in it, so the nth call stays matched to the nth
    // Step.
    std::vector<Impl::Fed>& feed = impl_->feeds.emplace_back();
    feed.reserve(original.impl_->moving.size());
    for (const BodySlot* s : original.impl_->moving) {
        if (s->desc.motion == MotionType::Dynamic) continue;
        const size_t i = s->handle.index;
        // Comparing whole handles catches a slot that was reused for another body since the copy
        // was taken: same index, different generation.
        if (i >= impl_->bodies.size() || !impl_->bodies[i] || impl_->handles[i] != s->handle) continue;
        feed.push_back({impl_->bodies[i].get(), s->body->getWorldTransform()});
    }
}

void BareBulletWorld::Step(float dt) {
    // Once the sets run out, the bodies keep the last pose they were given.
    if (impl_->nextFeed < impl_->feeds.size()) {
        for (const Impl::Fed& f : impl_->feeds[impl_->nextFeed++]) f.body->setWorldTransform(f.pose);
    }
    // With zero substeps Bullet takes one step of exactly dt, without splitting or interpolating
    // it.
    impl_->world.stepSimulation(dt, 0, dt);
}

int BareBulletWorld::BodyCount() const { return impl_->world.getNumCollisionObjects(); }

std::unique_ptr<BareBulletWorld> BareBulletWorld::CopyOf(const BulletWorld& original) {
    const BulletWorld::Impl* from = original.impl_.get();
    const LayerMatrix& layers = original.layers_;
    auto bare = std::make_unique<BareBulletWorld::Impl>();
    bare->world.setGravity(from->world.getGravity());
    // Sized to the capacity and not to the body count, so a handle's index can be used directly;
    // gaps stay null with kNoBody.
    bare->bodies.resize(from->bodies.Capacity());
    bare->handles.resize(from->bodies.Capacity(), kNoBody);
    from->bodies.ForEach([&](BodyHandle, const std::unique_ptr<BodySlot>& sp) {
        if (!sp->inWorld) return;
        const BodySlot& s = *sp;
        // The mass starts at 0 with no motion state; ApplyMotion below fills in mass and inertia
        // from the shared shape.
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape->root);
        ci.m_startWorldTransform = s.body->getWorldTransform();
        ci.m_friction = s.body->getFriction();
        ci.m_restitution = s.body->getRestitution();
        auto body = std::make_unique<btRigidBody>(ci);
        // This points at the original's own slot, so that slot has to outlive the copied body.
        body->setUserPointer(const_cast<BodySlot*>(&s));  // the same pair filter reads it
        // Flags and mass must be set before addRigidBody, which treats static and kinematic bodies
        // differently from dynamic ones.
        ApplyMotion(*body, *s.shape, s.desc.motion, s.movedStatic, s.desc.mass, s.desc.trigger);
        ApplyCcd(*body, *s.shape, s.desc.motion);
        body->setDamping(s.desc.linearDamping, s.desc.angularDamping);
        body->setSleepingThresholds(s.desc.sleepVelocity, s.desc.sleepAngularVelocity);
        body->setLinearFactor(ToBt(s.desc.linearFactor));
        body->setAngularFactor(ToBt(s.desc.angularFactor));
        body->setLinearVelocity(s.body->getLinearVelocity());
        body->setAngularVelocity(s.body->getAngularVelocity());
        // Plain Bullet filtering: layer group and mask, and its own rule for static bodies.
        bare->world.addRigidBody(body.get(), static_cast<int>(1u << s.desc.layer),
                                 static_cast<int>(layers.CollisionMask(s.desc.layer)));
        // Has to follow addRigidBody, which gives a dynamic body the world's gravity and would
        // overwrite the zero.
        if (s.desc.motion == MotionType::Dynamic && !s.desc.useGravity) body->setGravity(btVector3(0, 0, 0));
        if (s.Moves() && s.desc.motion != MotionType::Dynamic) body->forceActivationState(DISABLE_DEACTIVATION);
        bare->shapes.push_back(s.shape);
        bare->bodies[s.handle.index] = std::move(body);
        bare->handles[s.handle.index] = s.handle;
    });
    from->joints.ForEach([&](JointHandle, const std::unique_ptr<JointSlot>& j) {
        // A dead joint may still occupy its slot until it is destroyed; it has no part in the
        // simulation.
        if (!j->alive) return;
        btRigidBody* body = bare->bodies[j->desc.body.index].get();
        btRigidBody* connected = j->desc.connected == kNoBody ? nullptr : bare->bodies[j->desc.connected.index].get();
        if (!body) return;
        // Built against the original frames, so the copy starts exactly as the original is now.
        auto c = BuildConstraint(j->desc, *body, connected);
        if (j->configurable) {
            auto* src = j->configurable;
            auto* dst = static_cast<btGeneric6DofSpring2Constraint*>(c.get());
            // BuildConstraint lines its frames up with the present poses; taking over the
            // original's frames keeps any stretch or turn the joint has now.
            dst->setFrames(src->getFrameOffsetA(), src->getFrameOffsetB());
        } else {
            // A fixed joint is a btFixedConstraint, which derives from the spring constraint, so
            // the same cast and call serve it.
            auto* src = static_cast<btGeneric6DofSpring2Constraint*>(j->constraint.get());
            auto* dst = static_cast<btGeneric6DofSpring2Constraint*>(c.get());
            dst->setFrames(src->getFrameOffsetA(), src->getFrameOffsetB());
        }
        // Bullet's flag turns collision between the linked bodies off, hence the negation.
        bare->world.addConstraint(c.get(), !j->desc.enableCollision);
        bare->joints.push_back(std::move(c));
    });
    // Sweeping depends on the joints, as in the world it copies.
    for (int i = 0; i < bare->world.getNumCollisionObjects(); ++i)
        if (btRigidBody* b = btRigidBody::upcast(bare->world.getCollisionObjectArray()[i]))
            if (b->getNumConstraintRefs() > 0) b->setCcdMotionThreshold(0);
    return std::make_unique<BareBulletWorld>(std::move(bare));
}

}  // namespace lf
