#include "platform/physics/bullet_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/bullet_bare_world.h"
#include "platform/physics/bullet_internal.h"

namespace lf {

using namespace bullet;

namespace {
// Solid bodies within this distance count as touching (Bullet keeps points up to 2 cm apart).
constexpr float kContactOffset = 0.01f;
}  // namespace

namespace {

bool TransformFinite(const Vec3& p, const Quat& q) { return math::IsFinite(p) && math::IsFinite(q) && glm::length(q) > 1e-6f; }

}  // namespace

struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<BodyHandle> freeBodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<JointHandle> freeJoints;
    std::vector<BodyHandle> moving;  // bodies that move, for the per-step passes

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Our step is the fixed step; Bullet must not interpolate or sub-step on its own.
        world.setLatencyMotionStateInterpolation(false);
    }

    BodySlot* Get(BodyHandle h) {
        if (h < 0 || static_cast<size_t>(h) >= bodies.size()) return nullptr;
        BodySlot* s = bodies[static_cast<size_t>(h)].get();
        return s && s->alive ? s : nullptr;
    }
    const BodySlot* Get(BodyHandle h) const { return const_cast<Impl*>(this)->Get(h); }
    JointSlot* GetJoint(JointHandle h) {
        if (h < 0 || static_cast<size_t>(h) >= joints.size()) return nullptr;
        JointSlot* j = joints[static_cast<size_t>(h)].get();
        return j && j->alive ? j : nullptr;
    }

    void AddToWorld(BodySlot& s, const LayerMatrix& layers) {
        if (s.inWorld) return;
        const int group = static_cast<int>(1u << (s.desc.layer & 31));
        const int mask = static_cast<int>(layers.CollisionMask(s.desc.layer));
        world.addRigidBody(s.body.get(), group, mask);
        // addRigidBody puts static bodies to sleep and sets world gravity; undo what we own.
        if (s.desc.motion == MotionType::Dynamic) {
            if (!s.desc.useGravity) s.body->setGravity(btVector3(0, 0, 0));
        } else if (s.Moves()) {
            s.body->forceActivationState(DISABLE_DEACTIVATION);
        }
        s.inWorld = true;
        RefreshMoving();
    }
    void RemoveFromWorld(BodySlot& s) {
        if (!s.inWorld) return;
        world.removeRigidBody(s.body.get());
        s.inWorld = false;
        RefreshMoving();
    }
    // Re-adding drops the body's cached pairs, so the filter sees it afresh.
    void Readd(BodySlot& s, const LayerMatrix& layers) {
        if (!s.inWorld) return;
        RemoveFromWorld(s);
        AddToWorld(s, layers);
    }
    void RefreshMoving() {
        moving.clear();
        for (const auto& b : bodies)
            if (b && b->alive && b->inWorld && b->Moves()) moving.push_back(b->handle);
    }
    void ApplyGravityFlag(BodySlot& s) {
        btRigidBody& b = *s.body;
        if (s.desc.useGravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(world.getGravity());
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }
    void ApplyAll(BodySlot& s) {
        ApplyMotion(*s.body, *s.shape, s.desc.motion, s.movedStatic, s.desc.mass, s.desc.trigger);
        ApplyCcd(*s.body, *s.shape, s.desc.motion);
        s.body->setDamping(s.desc.linearDamping, s.desc.angularDamping);
        s.body->setLinearFactor(ToBt(s.desc.linearFactor));
        s.body->setAngularFactor(ToBt(s.desc.angularFactor));
        ApplyGravityFlag(s);
    }
    void RemoveJointsOf(BodyHandle h) {
        for (auto& j : joints)
            if (j && j->alive && (j->desc.body == h || j->desc.connected == h)) {
                world.removeConstraint(j->constraint.get());
                j->constraint.reset();
                j->alive = false;
            }
    }
};

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {
    contacts_.reserve(1024);
    faults_.reserve(64);
    faultIslands_.reserve(64);
}

BulletWorld::~BulletWorld() {
    for (auto& j : impl_->joints)
        if (j && j->constraint) impl_->world.removeConstraint(j->constraint.get());
    for (auto& b : impl_->bodies)
        if (b && b->inWorld) impl_->world.removeRigidBody(b->body.get());
}

void BulletWorld::SetGravity(const Vec3& g) {
    if (!math::IsFinite(g)) {
        Log::Error("Physics: gravity must be finite; the value was ignored");
        return;
    }
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b && b->alive && b->desc.motion == MotionType::Dynamic) impl_->ApplyGravityFlag(*b);
}

Vec3 BulletWorld::Gravity() const { return FromBt(impl_->world.getGravity()); }

void BulletWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    layers_ = matrix;
    for (auto& b : impl_->bodies)
        if (b && b->alive) impl_->Readd(*b, layers_);
}

BodyHandle BulletWorld::CreateBody(const BodyDesc& descIn) {
    BodyDesc desc = descIn;
    if (!TransformFinite(desc.position, desc.rotation)) {
        Log::Error("Physics: '" + desc.name + "' starts at a pose that is not finite; placed at the origin");
        desc.position = Vec3(0);
        desc.rotation = math::Identity();
    }
    desc.rotation = glm::normalize(desc.rotation);
    desc.layer = std::clamp(desc.layer, 0, LayerMatrix::kLayerCount - 1);
    if (!(desc.mass > 0) || !std::isfinite(desc.mass)) desc.mass = 1.0f;

    BodyHandle h;
    if (!impl_->freeBodies.empty()) {
        h = impl_->freeBodies.back();
        impl_->freeBodies.pop_back();
    } else {
        h = static_cast<BodyHandle>(impl_->bodies.size());
        impl_->bodies.emplace_back();
    }
    auto slot = std::make_unique<BodySlot>();
    BodySlot& s = *slot;
    s.alive = true;
    s.handle = h;
    s.shape = BuildShapeSet(desc.parts, desc.motion != MotionType::Static);
    s.desc = std::move(desc);
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape->root);
    ci.m_startWorldTransform = ToBt(s.desc.position, s.desc.rotation);
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.0f;
    s.body = std::make_unique<btRigidBody>(ci);
    s.body->setUserPointer(&s);
    s.body->setUserIndex(h);
    impl_->ApplyAll(s);
    s.lastGood = s.previous = s.current = s.body->getWorldTransform();
    impl_->bodies[static_cast<size_t>(h)] = std::move(slot);
    impl_->AddToWorld(s, layers_);
    ++liveBodies_;
    return h;
}

void BulletWorld::DestroyBody(BodyHandle h) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    impl_->RemoveJointsOf(h);
    impl_->RemoveFromWorld(*s);
    impl_->bodies[static_cast<size_t>(h)].reset();
    impl_->freeBodies.push_back(h);
    impl_->RefreshMoving();
    --liveBodies_;
}

bool BulletWorld::IsValid(BodyHandle h) const { return impl_->Get(h) != nullptr; }

void BulletWorld::SetParts(BodyHandle h, const std::vector<BodyPart>& parts) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    const bool was = s->inWorld;
    impl_->RemoveFromWorld(*s);
    s->desc.parts = parts;
    s->shape = BuildShapeSet(s->desc.parts, s->desc.motion != MotionType::Static);
    s->body->setCollisionShape(s->shape->root);
    impl_->ApplyAll(*s);
    if (was) impl_->AddToWorld(*s, layers_);
}

void BulletWorld::SetMotion(BodyHandle h, MotionType motion, float mass) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    if (mass > 0 && std::isfinite(mass)) s->desc.mass = mass;
    if (s->desc.motion == motion) {
        impl_->ApplyAll(*s);
        return;
    }
    // Keep the velocity a kinematic body had from its moves: a limb let go keeps swinging.
    const btVector3 v = s->body->getLinearVelocity();
    const btVector3 w = s->body->getAngularVelocity();
    const bool staticShape = (s->desc.motion == MotionType::Static) != (motion == MotionType::Static);
    s->desc.motion = motion;
    const bool was = s->inWorld;
    impl_->RemoveFromWorld(*s);
    if (staticShape) {
        s->shape = BuildShapeSet(s->desc.parts, motion != MotionType::Static);
        s->body->setCollisionShape(s->shape->root);
    }
    impl_->ApplyAll(*s);
    if (motion == MotionType::Dynamic) {
        s->body->setLinearVelocity(v);
        s->body->setAngularVelocity(w);
    } else {
        s->body->setLinearVelocity(btVector3(0, 0, 0));
        s->body->setAngularVelocity(btVector3(0, 0, 0));
        s->body->setInterpolationWorldTransform(s->body->getWorldTransform());
    }
    if (was) impl_->AddToWorld(*s, layers_);
}

MotionType BulletWorld::Motion(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s ? s->desc.motion : MotionType::Static;
}

void BulletWorld::SetMass(BodyHandle h, float mass) {
    BodySlot* s = impl_->Get(h);
    if (!s || !(mass > 0) || !std::isfinite(mass)) return;
    s->desc.mass = mass;
    if (s->desc.motion == MotionType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        s->shape->root->calculateLocalInertia(mass, inertia);
        s->body->setMassProps(mass, inertia);
        s->body->updateInertiaTensor();
    }
}

void BulletWorld::SetLayer(BodyHandle h, int layer) {
    BodySlot* s = impl_->Get(h);
    layer = std::clamp(layer, 0, LayerMatrix::kLayerCount - 1);
    if (!s || s->desc.layer == layer) return;
    s->desc.layer = layer;
    impl_->Readd(*s, layers_);
}

void BulletWorld::SetTrigger(BodyHandle h, bool trigger) {
    BodySlot* s = impl_->Get(h);
    if (!s || s->desc.trigger == trigger) return;
    s->desc.trigger = trigger;
    impl_->ApplyAll(*s);
    impl_->Readd(*s, layers_);
}

void BulletWorld::SetInWorld(BodyHandle h, bool inWorld) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    if (inWorld)
        impl_->AddToWorld(*s, layers_);
    else
        impl_->RemoveFromWorld(*s);
}

bool BulletWorld::InWorld(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s && s->inWorld;
}

int BulletWorld::BodiesInSimulation() const { return impl_->world.getNumCollisionObjects(); }

void BulletWorld::SetDamping(BodyHandle h, float linear, float angular) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    s->desc.linearDamping = std::clamp(std::isfinite(linear) ? linear : 0.0f, 0.0f, 1.0f);
    s->desc.angularDamping = std::clamp(std::isfinite(angular) ? angular : 0.0f, 0.0f, 1.0f);
    s->body->setDamping(s->desc.linearDamping, s->desc.angularDamping);
}

void BulletWorld::SetUseGravity(BodyHandle h, bool useGravity) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    s->desc.useGravity = useGravity;
    impl_->ApplyGravityFlag(*s);
    if (s->desc.motion != MotionType::Dynamic) s->body->setGravity(btVector3(0, 0, 0));
}

void BulletWorld::SetFactors(BodyHandle h, const Vec3& linear, const Vec3& angular) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    s->desc.linearFactor = linear;
    s->desc.angularFactor = angular;
    s->body->setLinearFactor(ToBt(linear));
    s->body->setAngularFactor(ToBt(angular));
}

void BulletWorld::SetPose(BodyHandle h, const Vec3& p, const Quat& q) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    if (!TransformFinite(p, q)) {
        Log::Error("Physics: '" + s->desc.name + "' was given a pose that is not finite; it was ignored");
        return;
    }
    const btTransform t = ToBt(p, glm::normalize(q));
    s->body->setWorldTransform(t);
    s->body->setInterpolationWorldTransform(t);
    s->previous = s->current = t;
    // A pose beyond the limits is not a good one to come back to.
    if (CheckPose(p, q, Vec3(0), Vec3(0), limits_) == PoseFault::None) s->lastGood = t;
    if (s->inWorld) {
        impl_->world.updateSingleAabb(s->body.get());
        if (s->desc.motion == MotionType::Dynamic) s->body->activate(true);
    }
}

void BulletWorld::MovePose(BodyHandle h, const Vec3& p, const Quat& q) {
    BodySlot* s = impl_->Get(h);
    if (!s) return;
    if (s->desc.motion == MotionType::Dynamic) {
        SetPose(h, p, q);
        return;
    }
    if (!TransformFinite(p, q)) {
        if (!s->badFeed)
            Log::Error("Physics: '" + s->desc.name + "' was moved to a pose that is not finite; it stays where it was");
        s->badFeed = true;
        return;
    }
    s->badFeed = false;
    if (!s->movedStatic && s->desc.motion == MotionType::Static) {
        // First move of a static body: from now on it is fed like a kinematic one.
        s->movedStatic = true;
        const bool was = s->inWorld;
        impl_->RemoveFromWorld(*s);
        impl_->ApplyAll(*s);
        if (was) impl_->AddToWorld(*s, layers_);
    }
    // Only the world transform: the step derives the velocity from the interpolation one.
    s->body->setWorldTransform(ToBt(p, glm::normalize(q)));
    s->current = s->body->getWorldTransform();
}

void BulletWorld::GetPose(BodyHandle h, Vec3& p, Quat& q) const {
    const BodySlot* s = impl_->Get(h);
    if (!s) return;
    const btTransform& t = s->body->getWorldTransform();
    p = FromBt(t.getOrigin());
    q = FromBt(t.getRotation());
}

void BulletWorld::GetInterpolatedPose(BodyHandle h, float alpha, Vec3& p, Quat& q) const {
    const BodySlot* s = impl_->Get(h);
    if (!s) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    p = glm::mix(FromBt(s->previous.getOrigin()), FromBt(s->current.getOrigin()), alpha);
    q = glm::slerp(FromBt(s->previous.getRotation()), FromBt(s->current.getRotation()), alpha);
}

Vec3 BulletWorld::LinearVelocity(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s ? FromBt(s->body->getLinearVelocity()) : Vec3(0);
}

Vec3 BulletWorld::AngularVelocity(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s ? FromBt(s->body->getAngularVelocity()) : Vec3(0);
}

namespace {
bool FiniteInput(const BodySlot& s, const Vec3& v, const char* what) {
    if (math::IsFinite(v)) return true;
    Log::Error(std::string("Physics: '") + s.desc.name + "' was given a " + what + " that is not finite; it was ignored");
    return false;
}
}  // namespace

void BulletWorld::SetLinearVelocity(BodyHandle h, const Vec3& v) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, v, "velocity") || s->desc.motion != MotionType::Dynamic) return;
    s->body->setLinearVelocity(ToBt(v));
    s->body->activate(true);
}

void BulletWorld::SetAngularVelocity(BodyHandle h, const Vec3& w) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, w, "angular velocity") || s->desc.motion != MotionType::Dynamic) return;
    s->body->setAngularVelocity(ToBt(w));
    s->body->activate(true);
}

void BulletWorld::ApplyForce(BodyHandle h, const Vec3& f) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, f, "force") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyCentralForce(ToBt(f));
    s->body->activate(true);
}

void BulletWorld::ApplyImpulse(BodyHandle h, const Vec3& i) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, i, "impulse") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyCentralImpulse(ToBt(i));
    s->body->activate(true);
}

void BulletWorld::ApplyTorque(BodyHandle h, const Vec3& t) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, t, "torque") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyTorque(ToBt(t));
    s->body->activate(true);
}

void BulletWorld::ApplyTorqueImpulse(BodyHandle h, const Vec3& t) {
    BodySlot* s = impl_->Get(h);
    if (!s || !FiniteInput(*s, t, "torque") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyTorqueImpulse(ToBt(t));
    s->body->activate(true);
}

Vec3 BulletWorld::InertiaTimes(BodyHandle h, const Vec3& angular) const {
    const BodySlot* s = impl_->Get(h);
    if (!s || s->desc.motion != MotionType::Dynamic) return Vec3(0);
    const btMatrix3x3& inv = s->body->getInvInertiaTensorWorld();
    if (std::fabs(inv.determinant()) < 1e-12f) return Vec3(0);
    return FromBt(inv.inverse() * ToBt(angular));
}

void BulletWorld::WakeUp(BodyHandle h) {
    if (BodySlot* s = impl_->Get(h)) s->body->activate(true);
}

bool BulletWorld::IsSleeping(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s && s->body->getActivationState() == ISLAND_SLEEPING;
}

float BulletWorld::Mass(BodyHandle h) const {
    const BodySlot* s = impl_->Get(h);
    return s ? s->desc.mass : 0.0f;
}

JointHandle BulletWorld::CreateJoint(const JointDesc& desc) {
    BodySlot* body = impl_->Get(desc.body);
    if (!body) return kNoJoint;
    BodySlot* connected = desc.connected == kNoBody ? nullptr : impl_->Get(desc.connected);
    if (desc.connected != kNoBody && !connected) return kNoJoint;
    if (connected == body) {
        Log::Error("Physics: '" + body->desc.name + "' cannot be joined to itself");
        return kNoJoint;
    }
    JointHandle h;
    if (!impl_->freeJoints.empty()) {
        h = impl_->freeJoints.back();
        impl_->freeJoints.pop_back();
    } else {
        h = static_cast<JointHandle>(impl_->joints.size());
        impl_->joints.emplace_back();
    }
    auto slot = std::make_unique<JointSlot>();
    slot->alive = true;
    slot->desc = desc;
    slot->constraint = BuildConstraint(desc, *body->body, connected ? connected->body.get() : nullptr);
    if (desc.kind == JointDesc::Kind::Configurable)
        slot->configurable = static_cast<btGeneric6DofSpring2Constraint*>(slot->constraint.get());
    impl_->world.addConstraint(slot->constraint.get(), !desc.enableCollision);
    body->body->activate(true);
    ApplyCcd(*body->body, *body->shape, body->desc.motion);
    if (connected) {
        connected->body->activate(true);
        ApplyCcd(*connected->body, *connected->shape, connected->desc.motion);
    }
    impl_->joints[static_cast<size_t>(h)] = std::move(slot);
    ++liveJoints_;
    return h;
}

void BulletWorld::DestroyJoint(JointHandle h) {
    JointSlot* j = impl_->GetJoint(h);
    if (j) {
        impl_->world.removeConstraint(j->constraint.get());
        for (BodyHandle side : {j->desc.body, j->desc.connected})
            if (BodySlot* b = impl_->Get(side)) {
                b->body->activate(true);
                ApplyCcd(*b->body, *b->shape, b->desc.motion);
            }
        --liveJoints_;
    }
    if (h >= 0 && static_cast<size_t>(h) < impl_->joints.size() && impl_->joints[static_cast<size_t>(h)]) {
        if (!j) --liveJoints_;  // it died with one of its bodies
        impl_->joints[static_cast<size_t>(h)].reset();
        impl_->freeJoints.push_back(h);
    }
}

void BulletWorld::SetJointDrive(JointHandle h, const Quat& target, float spring, float damper, float maxForce) {
    JointSlot* j = impl_->GetJoint(h);
    if (!j || !j->configurable) return;
    if (!math::IsFinite(target) || glm::length(target) < 1e-6f) {
        Log::Error("Physics: a joint's target rotation must be a finite rotation; it was ignored");
        return;
    }
    j->desc.targetRotation = target;
    j->desc.driveSpring = std::max(0.0f, spring);
    j->desc.driveDamper = std::max(0.0f, damper);
    j->desc.driveMaxForce = maxForce > 0 ? maxForce : 0.0f;
    ApplyDrive(*j->configurable, target, j->desc.driveSpring, j->desc.driveDamper);
    if (BodySlot* b = impl_->Get(j->desc.body)) b->body->activate(true);
}

Quat BulletWorld::JointRotation(JointHandle h) const {
    JointSlot* j = const_cast<Impl*>(impl_.get())->GetJoint(h);
    if (!j || !j->configurable) return math::Identity();
    j->configurable->calculateTransforms();
    const btMatrix3x3 rel = j->configurable->getCalculatedTransformA().getBasis().inverse() *
                            j->configurable->getCalculatedTransformB().getBasis();
    btQuaternion q;
    rel.getRotation(q);
    return FromBt(q);
}

void BulletWorld::Step(float dt) {
    Impl& w = *impl_;
    faults_.clear();
    contacts_.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;

    // A drive's force is capped by lowering its stiffness where the error is large.
    for (auto& j : w.joints) {
        if (!j || !j->alive || !j->configurable || !(j->desc.driveSpring > 0)) continue;
        const float maxF = j->desc.driveMaxForce;
        if (maxF >= 3.0e38f) continue;
        btGeneric6DofSpring2Constraint& c = *j->configurable;
        for (int i = 0; i < 3; ++i) {
            const float err = std::fabs(c.getAngle(i) - c.getRotationalLimitMotor(i)->m_equilibriumPoint);
            const float k = err > 1e-4f ? std::min(j->desc.driveSpring, maxF / err) : j->desc.driveSpring;
            c.setStiffness(3 + i, k, true);
        }
    }

    for (BodyHandle h : w.moving) {
        BodySlot& s = *w.bodies[static_cast<size_t>(h)];
        s.linearBefore = s.body->getLinearVelocity();
        s.angularBefore = s.body->getAngularVelocity();
    }
    w.world.stepSimulation(dt, 0, dt);
    // Kinematic bodies got their velocities from their moves during the step.
    for (BodyHandle h : w.moving) {
        BodySlot& s = *w.bodies[static_cast<size_t>(h)];
        if (s.desc.motion != MotionType::Dynamic) {
            s.linearBefore = s.body->getLinearVelocity();
            s.angularBefore = s.body->getAngularVelocity();
        }
    }

    // Catch bodies gone wrong before anything reads them, with every body their step shared
    // (joined or touching: Bullet's island), and keep the poses for interpolation.
    faultIslands_.clear();
    for (BodyHandle h : w.moving) {
        BodySlot& s = *w.bodies[static_cast<size_t>(h)];
        if (s.desc.motion != MotionType::Dynamic) continue;
        const btRigidBody& b = *s.body;
        const btTransform& t = b.getWorldTransform();
        const PoseFault f = CheckPose(FromBt(t.getOrigin()), FromBt(t.getRotation()), FromBt(b.getLinearVelocity()),
                                      FromBt(b.getAngularVelocity()), limits_);
        if (f == PoseFault::None) continue;
        faults_.push_back({h, f});
        if (b.getIslandTag() >= 0) faultIslands_.push_back(b.getIslandTag());
    }
    const size_t primary = faults_.size();
    if (!faultIslands_.empty())
        for (BodyHandle h : w.moving) {
            const BodySlot& s = *w.bodies[static_cast<size_t>(h)];
            if (s.desc.motion != MotionType::Dynamic) continue;
            const int island = s.body->getIslandTag();
            if (std::find(faultIslands_.begin(), faultIslands_.end(), island) == faultIslands_.end()) continue;
            bool listed = false;
            for (size_t k = 0; k < primary; ++k) listed = listed || faults_[k].body == h;
            if (!listed) faults_.push_back({h, PoseFault::None});
        }
    for (const Fault& f : faults_) {
        BodySlot& s = *w.bodies[static_cast<size_t>(f.body)];
        btRigidBody& b = *s.body;
        b.setWorldTransform(s.lastGood);
        b.setInterpolationWorldTransform(s.lastGood);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        w.world.updateSingleAabb(&b);
        s.current = s.lastGood;
    }
    for (BodyHandle h : w.moving) {
        BodySlot& s = *w.bodies[static_cast<size_t>(h)];
        s.previous = s.current;
        s.current = s.body->getWorldTransform();
        if (s.desc.motion == MotionType::Dynamic) s.lastGood = s.current;
    }
    // Once per body: a body that keeps going wrong is reset at every step, and the log says it once.
    for (const Fault& f : faults_) {
        BodySlot& s = *w.bodies[static_cast<size_t>(f.body)];
        if (s.faultReported) continue;
        s.faultReported = true;
        Log::Error(DescribePoseFault(s.desc.name, f.fault));
    }

    // Contacts of this step, one entry per pair of colliders; their points, normal and impact
    // speed are read later for the pairs that turn out to be new (FillContactDetails).
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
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

namespace {

// Narrow-phase test of one query object against one body.
struct PairHit : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    int index = -1;  // child of the body met
    const btCollisionObject* target = nullptr;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    bool collectPush = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        hit = true;
        const bool targetIsA = w0->getCollisionObject() == target;
        index = targetIsA ? i0 : i1;
        if (collectPush && -cp.getDistance() > deepest) {
            deepest = -cp.getDistance();
            // Normal on B points toward A: move the query object out of the target.
            push = (targetIsA ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB) * deepest;
        }
        return 0;
    }
};

bool AabbOverlap(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
    return amin.x() <= bmax.x() && amax.x() >= bmin.x() && amin.y() <= bmax.y() && amax.y() >= bmin.y() &&
           amin.z() <= bmax.z() && amax.z() >= bmin.z();
}

}  // namespace

void BulletWorld::OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                                std::vector<std::uint32_t>& ids, std::vector<BodyHandle>* bodies) const {
    if (!math::IsFinite(centre) || !(radius > 0) || !std::isfinite(radius)) return;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    const btVector3 r(radius, radius, radius);
    const btVector3 qmin = ToBt(centre) - r, qmax = ToBt(centre) + r;
    for (const auto& sp : impl_->bodies) {
        if (!sp || !sp->alive || !sp->inWorld) continue;
        const BodySlot& s = *sp;
        if (!(filter.layerMask >> s.desc.layer & 1u) || (s.desc.trigger && !filter.hitTriggers)) continue;
        if (filter.ignoreGroup != 0 && s.desc.characterGroup == filter.ignoreGroup) continue;
        btVector3 bmin, bmax;
        s.body->getAabb(bmin, bmax);
        if (!AabbOverlap(qmin, qmax, bmin, bmax)) continue;
        if (s.shape->compound) {
            // Each collider of a compound answers for itself.
            const auto* compound = static_cast<const btCompoundShape*>(s.shape->root);
            for (int c = 0; c < compound->getNumChildShapes(); ++c) {
                btCollisionObject part;
                part.setCollisionShape(const_cast<btCollisionShape*>(compound->getChildShape(c)));
                part.setWorldTransform(s.body->getWorldTransform() * compound->getChildTransform(c));
                PairHit cb;
                cb.target = &part;
                impl_->world.contactPairTest(&probe, &part, cb);
                if (cb.hit) {
                    ids.push_back(s.desc.parts[static_cast<size_t>(c)].id);
                    if (bodies) bodies->push_back(s.handle);
                }
            }
        } else {
            PairHit cb;
            cb.target = s.body.get();
            impl_->world.contactPairTest(&probe, s.body.get(), cb);
            if (cb.hit) {
                ids.push_back(s.PartId(0));
                if (bodies) bodies->push_back(s.handle);
            }
        }
    }
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!s) return false;
        if (!(filter.layerMask >> s->desc.layer & 1u)) return false;
        if (filter.ignoreGroup != 0 && s->desc.characterGroup == filter.ignoreGroup) return false;
        return filter.hitTriggers || !s->desc.trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    std::uint32_t ignoreGroup;
    std::uint32_t mask;
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to, std::uint32_t group, std::uint32_t layerMask)
        : ClosestConvexResultCallback(from, to), ignoreGroup(group), mask(layerMask), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodySlot* s = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!s || s->desc.trigger) return false;
        if (!(mask >> s->desc.layer & 1u)) return false;
        return ignoreGroup == 0 || s->desc.characterGroup != ignoreGroup;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > -1e-3f) return 1;  // a surface the move leaves or slides along
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool BulletWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                          RayHitData& hit) const {
    if (!math::IsFinite(origin) || !math::IsFinite(direction) || glm::length(direction) < 1e-6f ||
        !(maxDistance > 0))
        return false;
    const float dist = std::min(maxDistance, 1.0e6f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + glm::normalize(direction) * dist);
    RayCallback cb(from, to, filter);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const BodySlot* s = SlotOf(cb.m_collisionObject);
    hit.body = s->handle;
    hit.id = s->PartId(cb.childIndex);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

bool BulletWorld::SweepCapsule(float radius, float height, const Vec3& from, const Vec3& to, int layer,
                               std::uint32_t ignoreGroup, SweepHit& hit) const {
    if (!math::IsFinite(from) || !math::IsFinite(to) || glm::length(to - from) < 1e-6f) return false;
    const float r = std::max(radius, 1e-3f);
    btCapsuleShape capsule(r, std::max(0.0f, height - 2 * r));
    const btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), ignoreGroup, layers_.CollisionMask(layer));
    impl_->world.convexSweepTest(&capsule, a, b, cb, 0.0f);
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.point = FromBt(cb.m_hitPointWorld);
    return true;
}

Vec3 BulletWorld::CapsulePenetration(float radius, float height, const Vec3& centre, int layer,
                                     std::uint32_t ignoreGroup) const {
    if (!math::IsFinite(centre)) return Vec3(0);
    const float r = std::max(radius, 1e-3f);
    btCapsuleShape capsule(r, std::max(0.0f, height - 2 * r));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    btVector3 qmin, qmax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), qmin, qmax);
    const std::uint32_t mask = layers_.CollisionMask(layer);
    btVector3 total(0, 0, 0);
    for (const auto& sp : impl_->bodies) {
        if (!sp || !sp->alive || !sp->inWorld) continue;
        const BodySlot& s = *sp;
        if (s.desc.trigger || !(mask >> s.desc.layer & 1u)) continue;
        if (ignoreGroup != 0 && s.desc.characterGroup == ignoreGroup) continue;
        btVector3 bmin, bmax;
        s.body->getAabb(bmin, bmax);
        if (!AabbOverlap(qmin, qmax, bmin, bmax)) continue;
        PairHit cb;
        cb.target = s.body.get();
        cb.collectPush = true;
        impl_->world.contactPairTest(&probe, s.body.get(), cb);
        total += cb.push;
    }
    return FromBt(total);
}

std::unique_ptr<BareBulletWorld> BulletWorld::CloneBare() const {
    auto bare = std::make_unique<BareBulletWorld::Impl>();
    bare->world.setGravity(impl_->world.getGravity());
    bare->bodies.resize(impl_->bodies.size());
    for (const auto& sp : impl_->bodies) {
        if (!sp || !sp->alive || !sp->inWorld) continue;
        const BodySlot& s = *sp;
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape->root);
        ci.m_startWorldTransform = s.body->getWorldTransform();
        ci.m_friction = s.body->getFriction();
        ci.m_restitution = s.body->getRestitution();
        auto body = std::make_unique<btRigidBody>(ci);
        body->setUserPointer(const_cast<BodySlot*>(&s));  // the same pair filter reads it
        ApplyMotion(*body, *s.shape, s.desc.motion, s.movedStatic, s.desc.mass, s.desc.trigger);
        ApplyCcd(*body, *s.shape, s.desc.motion);
        body->setDamping(s.desc.linearDamping, s.desc.angularDamping);
        body->setLinearFactor(ToBt(s.desc.linearFactor));
        body->setAngularFactor(ToBt(s.desc.angularFactor));
        body->setLinearVelocity(s.body->getLinearVelocity());
        body->setAngularVelocity(s.body->getAngularVelocity());
        // Plain Bullet filtering: layer group and mask, and its own rule for static bodies.
        bare->world.addRigidBody(body.get(), static_cast<int>(1u << s.desc.layer),
                                 static_cast<int>(layers_.CollisionMask(s.desc.layer)));
        if (s.desc.motion == MotionType::Dynamic && !s.desc.useGravity) body->setGravity(btVector3(0, 0, 0));
        if (s.Moves() && s.desc.motion != MotionType::Dynamic) body->forceActivationState(DISABLE_DEACTIVATION);
        bare->shapes.push_back(s.shape);
        bare->bodies[static_cast<size_t>(s.handle)] = std::move(body);
    }
    for (const auto& j : impl_->joints) {
        if (!j || !j->alive) continue;
        btRigidBody* body = bare->bodies[static_cast<size_t>(j->desc.body)].get();
        btRigidBody* connected =
            j->desc.connected == kNoBody ? nullptr : bare->bodies[static_cast<size_t>(j->desc.connected)].get();
        if (!body) continue;
        // Built against the original frames, so the copy starts exactly as the original is now.
        auto c = BuildConstraint(j->desc, *body, connected);
        if (j->configurable) {
            auto* src = j->configurable;
            auto* dst = static_cast<btGeneric6DofSpring2Constraint*>(c.get());
            dst->setFrames(src->getFrameOffsetA(), src->getFrameOffsetB());
        } else {
            auto* src = static_cast<btGeneric6DofSpring2Constraint*>(j->constraint.get());
            auto* dst = static_cast<btGeneric6DofSpring2Constraint*>(c.get());
            dst->setFrames(src->getFrameOffsetA(), src->getFrameOffsetB());
        }
        bare->world.addConstraint(c.get(), !j->desc.enableCollision);
        bare->joints.push_back(std::move(c));
    }
    // Sweeping depends on the joints, as in the world it copies.
    for (int i = 0; i < bare->world.getNumCollisionObjects(); ++i)
        if (btRigidBody* b = btRigidBody::upcast(bare->world.getCollisionObjectArray()[i]))
            if (b->getNumConstraintRefs() > 0) b->setCcdMotionThreshold(0);
    return std::make_unique<BareBulletWorld>(std::move(bare));
}

}  // namespace lf
