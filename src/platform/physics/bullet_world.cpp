/*
 * Creates, changes and destroys the rigid bodies of a Bullet dynamics world on behalf of callers
 * who hold handles. A call resolves its handle to a BodySlot, writes the wanted state into the
 * slot's desc, then pushes it into the btRigidBody; ApplyAll can rebuild the body's settings from
 * desc at a later change. Changes of shape or motion type run between RemoveFromWorld and
 * AddToWorld, so that Bullet files the body anew under its new state. The slot also carries the
 * poses for interpolation and the last good pose, which the pose setters here must keep in
 * agreement with Bullet's transform.
 */
#include "platform/physics/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/bullet_slots.h"
#include "platform/physics/narrowphase_gate.h"

namespace lf {

using namespace bullet;

namespace {

// Callers normalize q after this test, so a quaternion of no length must fail too: (0, 0, 0, 0) is
// finite, yet normalizing it would divide by zero.
bool TransformFinite(const Vec3& p, const Quat& q) { return math::IsFinite(p) && math::IsFinite(q) && glm::length(q) > 1e-6f; }

}  // namespace

BulletWorld::Impl::Impl() {
    // Bullet asks this callback, in place of its own group and mask test, whether two boxes that
    // meet may form a pair.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NarrowphaseWhereBoxesMeet);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Our step is the fixed step; Bullet must not interpolate or sub-step on its own.
    world.setLatencyMotionStateInterpolation(false);
    // Room for a level's bodies and joints: bodies counted out mid-fight allocate nothing.
    bodies.Reserve(512);
    joints.Reserve(512);
    moving.reserve(256);
    staleBoxes.reserve(256);
    candidates.reserve(256);
    nearScratch.reserve(256);
    noParts = BuildShapeSet({}, true);
}

// Does nothing for a body already in, so callers need not ask first. Bullet takes group and mask
// only at this moment; a later change of layer or matrix reaches the body by adding it again.
void BulletWorld::Impl::AddToWorld(BodySlot& s, const LayerMatrix& layers) {
    if (s.inWorld) return;
    // The group is one bit per layer: layer 3 gives 1 << 3 = 8. Masking with 31 keeps the shift
    // within the 32 bits.
    const int group = static_cast<int>(1u << (s.desc.layer & 31));
    const int mask = static_cast<int>(layers.CollisionMask(s.desc.layer));
    world.addRigidBody(s.body.get(), group, mask);
    // addRigidBody puts static bodies to sleep and sets world gravity; undo what we own.
    if (s.desc.motion == MotionType::Dynamic) {
        if (!s.desc.useGravity) s.body->setGravity(btVector3(0, 0, 0));
    } else if (s.Moves()) {
        // Forced, because plain setActivationState leaves a body alone once its state is
        // DISABLE_DEACTIVATION. A static body that is being moved needs this as well, having just
        // been put to sleep by addRigidBody.
        s.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    // Set before UpdateMoving, which reads it to decide whether the body belongs in the list.
    s.inWorld = true;
    UpdateMoving(s);
}

void BulletWorld::Impl::RemoveFromWorld(BodySlot& s) {
    if (!s.inWorld) return;
    world.removeRigidBody(s.body.get());
    s.inWorld = false;
    // staleBoxes holds raw slot pointers, so a body that leaves must come off it, or the list
    // would point at a freed slot after DestroyBody. The flag spares the search for bodies that
    // were not listed.
    if (s.boxStale) {
        s.boxStale = false;
        std::erase(staleBoxes, &s);
    }
    UpdateMoving(s);
}

// Brings the slot's place in `moving` into line with its state; calling it twice changes nothing.
// Relies on handle.index being set and staying the same while the slot is listed, since the search
// is binary.
void BulletWorld::Impl::UpdateMoving(BodySlot& s) {
    const bool wanted = s.inWorld && s.Moves();
    // Slot order, as a walk over the table would give: the step's passes keep their order.
    auto at = std::lower_bound(moving.begin(), moving.end(), &s, [](const BodySlot* a, const BodySlot* b) {
        return a->handle.index < b->handle.index;
    });
    // lower_bound gives the first slot whose index is not smaller. With 2, 5, 9 listed, slot 5
    // finds itself; slot 7 finds 9, so it is not listed and would go in just before 9.
    const bool listed = at != moving.end() && *at == &s;
    if (wanted && !listed) moving.insert(at, &s);
    else if (!wanted && listed) moving.erase(at);
}

// The flag matters as much as the value: without it Bullet would give the body world gravity again
// when it is added or when the world's gravity changes.
void BulletWorld::Impl::ApplyGravityFlag(BodySlot& s) {
    btRigidBody& b = *s.body;
    if (s.desc.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

// Rewrites the Bullet body from desc and the current shape, so both must be up to date before the
// call. Gravity comes last because Bullet stores it as a force, acceleration times the mass the
// body has at that moment.
void BulletWorld::Impl::ApplyAll(BodySlot& s) {
    ApplyMotion(*s.body, *s.shape, s.desc.motion, s.movedStatic, s.desc.mass, s.desc.trigger);
    ApplyCcd(*s.body, *s.shape, s.desc.motion);
    s.body->setDamping(s.desc.linearDamping, s.desc.angularDamping);
    s.body->setSleepingThresholds(s.desc.sleepVelocity, s.desc.sleepAngularVelocity);
    s.body->setLinearFactor(ToBt(s.desc.linearFactor));
    s.body->setAngularFactor(ToBt(s.desc.angularFactor));
    ApplyGravityFlag(s);
}

// Ends the joints on either side of the body but leaves their slots in the table, marked dead, so
// their handles still resolve. Must run while the body exists, as a constraint refers to both of
// its bodies.
void BulletWorld::Impl::RemoveJointsOf(BodyHandle h) {
    joints.ForEach([&](JointHandle, std::unique_ptr<JointSlot>& j) {
        if (j->alive && (j->desc.body == h || j->desc.connected == h)) {
            // The world keeps a raw pointer to the constraint, so it is taken out before the
            // object is freed.
            world.removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->alive = false;
        }
    });
}

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {
    contacts_.reserve(1024);
    faults_.reserve(64);
    faultIslands_.reserve(64);
}

// Joints go first, since removing a constraint also unhooks it from its two bodies. Joints that
// died with a body have no constraint left, hence the null test.
BulletWorld::~BulletWorld() {
    impl_->joints.ForEach([&](JointHandle, std::unique_ptr<JointSlot>& j) {
        if (j->constraint) impl_->world.removeConstraint(j->constraint.get());
    });
    impl_->bodies.ForEach([&](BodyHandle, std::unique_ptr<BodySlot>& b) {
        if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
    });
}

void BulletWorld::SetGravity(const Vec3& g) {
    if (!math::IsFinite(g)) {
        Log::Error("Physics: gravity must be finite; the value was ignored");
        return;
    }
    impl_->world.setGravity(ToBt(g));
    // Bullet's own setGravity passes over sleeping bodies and cannot reach those out of the world,
    // so the new value is given to the dynamic bodies one by one.
    impl_->bodies.ForEach([&](BodyHandle, std::unique_ptr<BodySlot>& b) {
        if (b->desc.motion == MotionType::Dynamic) impl_->ApplyGravityFlag(*b);
    });
}

Vec3 BulletWorld::Gravity() const { return FromBt(impl_->world.getGravity()); }

void BulletWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    layers_ = matrix;
    // Masks were computed when the bodies were added, so each is added again under the new matrix;
    // layers_ must already hold it.
    impl_->bodies.ForEach([&](BodyHandle, std::unique_ptr<BodySlot>& b) { impl_->Readd(*b, layers_); });
}

// Repairs a bad description rather than refusing it, so the caller gets a handle in any case: a
// bad pose becomes the origin, a layer out of range the nearest valid one, a bad mass 1.
BodyHandle BulletWorld::CreateBody(const BodyDesc& descIn) {
    BodyDesc desc = descIn;
    if (!TransformFinite(desc.position, desc.rotation)) {
        Log::Error("Physics: '" + desc.name + "' starts at a pose that is not finite; placed at the origin");
        desc.position = Vec3(0);
        desc.rotation = math::Identity();
    }
    desc.rotation = glm::normalize(desc.rotation);
    desc.layer = std::clamp(desc.layer, 0, LayerMatrix::kLayerCount - 1);
    // Written as !(mass > 0) so that NaN, which fails every comparison, is caught along with zero
    // and negative values.
    if (!(desc.mass > 0) || !std::isfinite(desc.mass)) desc.mass = 1.0f;

    auto slot = std::make_unique<BodySlot>();
    // The reference outlives the move into the table: what moves is the unique_ptr, while the slot
    // itself stays where it is on the heap.
    BodySlot& s = *slot;
    const std::string path = desc.name;
    const BodyHandle h = impl_->bodies.Add(std::move(slot), path);
    s.handle = h;
    // Reads parts and motion from desc, so it has to come before desc is moved into the slot.
    s.shape = impl_->ShapeOf(desc.parts, desc.motion != MotionType::Static);
    s.desc = std::move(desc);
    // Built with mass 0 and no motion state: ApplyAll sets the real motion and mass below, and
    // poses are read straight from the body's world transform.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape->root);
    ci.m_startWorldTransform = ToBt(s.desc.position, s.desc.rotation);
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.0f;
    s.body = std::make_unique<btRigidBody>(ci);
    // The way back from a Bullet body to its slot; it holds because the slot keeps its address for
    // as long as the body lives.
    s.body->setUserPointer(&s);
    s.body->setUserIndex(static_cast<int>(h.index));
    impl_->ApplyAll(s);
    // The three poses start equal, so interpolation before the first step shows the body at rest
    // in its place.
    s.lastGood = s.previous = s.current = s.body->getWorldTransform();
    // Needs the handle, shape and body set above: UpdateMoving sorts by the handle's index.
    impl_->AddToWorld(s, layers_);
    ++liveBodies_;
    ++bodyListVersion_;
    return h;
}

void BulletWorld::DestroyBody(BodyHandle h) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    // Joints, then the world, then the slot: each step lets go of something that still refers to
    // what the next one takes away.
    impl_->RemoveJointsOf(h);
    impl_->RemoveFromWorld(*s);
    (void)impl_->bodies.Remove(h);
    --liveBodies_;
    ++bodyListVersion_;
}

bool BulletWorld::IsValid(BodyHandle h) const { return impl_->bodies.Find(h) != nullptr; }

// The shape changes while the body is out of the world. Whether resized in place or rebuilt,
// ApplyAll then runs again, because inertia depends on the shape.
void BulletWorld::SetParts(BodyHandle h, const std::vector<BodyPart>& parts) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    const bool was = s->inWorld;
    impl_->RemoveFromWorld(*s);
    // A part resized (the detection box growing) keeps its shape object: nothing is allocated.
    if (!ResizeShapeSet(*s->shape, s->desc.parts, parts)) {
        s->shape = impl_->ShapeOf(parts, s->desc.motion != MotionType::Static);
        s->body->setCollisionShape(s->shape->root);
    }
    s->desc.parts = parts;
    impl_->ApplyAll(*s);
    if (was) impl_->AddToWorld(*s, layers_);
}

// A mass that is not positive and finite is ignored and the old one stays. With the motion
// unchanged the settings are applied again and the body stays in the world.
void BulletWorld::SetMotion(BodyHandle h, MotionType motion, float mass) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    if (mass > 0 && std::isfinite(mass)) s->desc.mass = mass;
    if (s->desc.motion == motion) {
        impl_->ApplyAll(*s);
        return;
    }
    // Keep the velocity a kinematic body had from its moves: a limb let go keeps swinging.
    const btVector3 v = s->body->getLinearVelocity();
    const btVector3 w = s->body->getAngularVelocity();
    // True when exactly one of the two motions is Static, as the shape is built differently for
    // static bodies: Static to Dynamic rebuilds it, Kinematic to Dynamic keeps it.
    const bool staticShape = (s->desc.motion == MotionType::Static) != (motion == MotionType::Static);
    s->desc.motion = motion;
    const bool was = s->inWorld;
    impl_->RemoveFromWorld(*s);
    if (staticShape) {
        s->shape = impl_->ShapeOf(s->desc.parts, motion != MotionType::Static);
        s->body->setCollisionShape(s->shape->root);
    }
    impl_->ApplyAll(*s);
    if (motion == MotionType::Dynamic) {
        s->body->setLinearVelocity(v);
        s->body->setAngularVelocity(w);
    } else {
        s->body->setLinearVelocity(btVector3(0, 0, 0));
        s->body->setAngularVelocity(btVector3(0, 0, 0));
        // The step derives a fed body's velocity from the gap between this transform and the world
        // one; closing it makes the body start at rest.
        s->body->setInterpolationWorldTransform(s->body->getWorldTransform());
    }
    if (was) impl_->AddToWorld(*s, layers_);
}

MotionType BulletWorld::Motion(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    return s ? s->desc.motion : MotionType::Static;
}

void BulletWorld::SetMass(BodyHandle h, float mass) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !(mass > 0) || !std::isfinite(mass)) return;
    // Remembered for any motion, but given to Bullet only for a dynamic body; another gets it if
    // SetMotion later makes it dynamic.
    s->desc.mass = mass;
    if (s->desc.motion == MotionType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        // Inertia grows with mass, so it is worked out anew, and updateInertiaTensor then turns it
        // into world axes.
        s->shape->root->calculateLocalInertia(mass, inertia);
        s->body->setMassProps(mass, inertia);
        s->body->updateInertiaTensor();
    }
}

void BulletWorld::SetLayer(BodyHandle h, int layer) {
    BodySlot* s = impl_->Body(h, __func__);
    // Clamped before the comparison, so an out-of-range layer that lands on the current one costs
    // no re-adding.
    layer = std::clamp(layer, 0, LayerMatrix::kLayerCount - 1);
    if (!s || s->desc.layer == layer) return;
    s->desc.layer = layer;
    impl_->Readd(*s, layers_);
}

void BulletWorld::SetCharacterGroup(BodyHandle h, std::uint32_t group) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || s->desc.characterGroup == group) return;
    s->desc.characterGroup = group;
    impl_->Readd(*s, layers_);  // its pairs are filtered afresh
}

void BulletWorld::SetTrigger(BodyHandle h, bool trigger) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || s->desc.trigger == trigger) return;
    s->desc.trigger = trigger;
    impl_->ApplyAll(*s);
    impl_->Readd(*s, layers_);
}

void BulletWorld::SetInWorld(BodyHandle h, bool inWorld) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    if (inWorld)
        impl_->AddToWorld(*s, layers_);
    else
        impl_->RemoveFromWorld(*s);
}

bool BulletWorld::InWorld(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    return s && s->inWorld;
}

// Counts what Bullet holds now; BodyCount also includes bodies that are out of the world.
int BulletWorld::BodiesInSimulation() const { return impl_->world.getNumCollisionObjects(); }

int BulletWorld::PairCountInternal() const { return impl_->world.getPairCache()->getNumOverlappingPairs(); }

void BulletWorld::SetDamping(BodyHandle h, float linear, float angular) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    // The finite test comes first because clamp lets NaN through. So 1.5 becomes 1, while NaN and
    // infinity both become 0.
    s->desc.linearDamping = std::clamp(std::isfinite(linear) ? linear : 0.0f, 0.0f, 1.0f);
    s->desc.angularDamping = std::clamp(std::isfinite(angular) ? angular : 0.0f, 0.0f, 1.0f);
    s->body->setDamping(s->desc.linearDamping, s->desc.angularDamping);
}

void BulletWorld::SetUseGravity(BodyHandle h, bool useGravity) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    s->desc.useGravity = useGravity;
    impl_->ApplyGravityFlag(*s);
    // ApplyGravityFlag hands out world gravity whatever the motion, so a body that is not dynamic
    // is put back to zero.
    if (s->desc.motion != MotionType::Dynamic) s->body->setGravity(btVector3(0, 0, 0));
}

void BulletWorld::SetFactors(BodyHandle h, const Vec3& linear, const Vec3& angular) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s) return;
    s->desc.linearFactor = linear;
    s->desc.angularFactor = angular;
    s->body->setLinearFactor(ToBt(linear));
    s->body->setAngularFactor(ToBt(angular));
}

void BulletWorld::SetPose(BodyHandle h, const Vec3& p, const Quat& q) {
    if (BodySlot* s = impl_->Body(h, __func__)) SetPoseInternal(*s, p, q);
}

void BulletWorld::SetPoseInternal(BodySlot& slot, const Vec3& p, const Quat& q) {
    BodySlot* s = &slot;
    if (!TransformFinite(p, q)) {
        Log::Error("Physics: '" + s->desc.name + "' was given a pose that is not finite; it was ignored");
        return;
    }
    const btTransform t = ToBt(p, glm::normalize(q));
    s->body->setWorldTransform(t);
    s->body->setInterpolationWorldTransform(t);
    // Both interpolation poses jump together. If a body went from x = 0 to x = 100 with `previous`
    // left behind, alpha 0.5 would show it at 50, where it never was.
    s->previous = s->current = t;
    // A pose beyond the limits is not a good one to come back to.
    if (CheckPose(p, q, Vec3(0), Vec3(0), limits_) == PoseFault::None) s->lastGood = t;
    if (s->inWorld) {
        // Refreshes the box at once, so that queries before the next step find the body at its new
        // place.
        impl_->world.updateSingleAabb(s->body.get());
        if (s->desc.motion == MotionType::Dynamic) s->body->activate(true);
    }
}

void BulletWorld::MovePose(BodyHandle h, const Vec3& p, const Quat& q) {
    if (BodySlot* s = impl_->Body(h, __func__)) MovePoseInternal(*s, p, q);
}

// A dynamic body is teleported instead, since its velocity is its own and not derived from moves.
void BulletWorld::MovePoseInternal(BodySlot& slot, const Vec3& p, const Quat& q) {
    BodySlot* s = &slot;
    if (s->desc.motion == MotionType::Dynamic) {
        SetPoseInternal(slot, p, q);
        return;
    }
    if (!TransformFinite(p, q)) {
        // Logs once per run of bad poses, not at each step; the next good pose clears the flag and
        // arms the message again.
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
    // `previous` is left alone, unlike in a teleport, so interpolation glides from the old pose to
    // this one.
    s->current = s->body->getWorldTransform();
    impl_->MarkBoxStale(*s);
}

Pose BulletWorld::GetPose(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    if (!s) return {};
    const btTransform& t = s->body->getWorldTransform();
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

Pose BulletWorld::GetInterpolatedPose(BodyHandle h, float alpha) const {
    const BodySlot* s = impl_->Body(h, __func__);
    if (!s) return {};
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // With x at 2 before and 4 now, alpha 0.25 gives 2.5. Rotations go by slerp, which turns at an
    // even rate and takes the shorter way round.
    return {glm::mix(FromBt(s->previous.getOrigin()), FromBt(s->current.getOrigin()), alpha),
            glm::slerp(FromBt(s->previous.getRotation()), FromBt(s->current.getRotation()), alpha)};
}

void BulletWorld::ReadStepResult(BodyHandle h, Vec3& linear, Vec3& angular, Pose* pose) const {
    const BodySlot* s = impl_->Body(h, __func__);
    if (!s) {
        linear = angular = Vec3(0);
        if (pose) *pose = {};
        return;
    }
    const btRigidBody& b = *s->body;
    linear = FromBt(b.getLinearVelocity());
    angular = FromBt(b.getAngularVelocity());
    if (pose) *pose = {FromBt(b.getWorldTransform().getOrigin()), FromBt(b.getWorldTransform().getRotation())};
}

void BulletWorld::ReadStepResultInternal(const BodySlot& s, Vec3& linear, Vec3& angular, Pose* pose) const {
    const btRigidBody& b = *s.body;
    linear = FromBt(b.getLinearVelocity());
    angular = FromBt(b.getAngularVelocity());
    if (!pose) return;
    // The stamp tells whether stepPose was recorded in the current step; otherwise the pose is
    // read from the body. SetPoseInternal does not touch stepPose, so read the result before
    // moving the body.
    if (s.stepPoseOf == stepCount_)
        *pose = s.stepPose;
    else
        *pose = {FromBt(b.getWorldTransform().getOrigin()), FromBt(b.getWorldTransform().getRotation())};
}

BodySlot* BulletWorld::SlotInternal(BodyHandle h) const {
    auto* p = impl_->bodies.Find(h);
    return p ? p->get() : nullptr;
}

Vec3 BulletWorld::LinearVelocity(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    return s ? FromBt(s->body->getLinearVelocity()) : Vec3(0);
}

Vec3 BulletWorld::AngularVelocity(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    return s ? FromBt(s->body->getAngularVelocity()) : Vec3(0);
}

namespace {
// The setters below call this before testing the motion type, so bad input is logged even for a
// body that would ignore it.
bool FiniteInput(const BodySlot& s, const Vec3& v, const char* what) {
    if (math::IsFinite(v)) return true;
    Log::Error(std::string("Physics: '") + s.desc.name + "' was given a " + what + " that is not finite; it was ignored");
    return false;
}
}  // namespace

void BulletWorld::SetLinearVelocity(BodyHandle h, const Vec3& v) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, v, "velocity") || s->desc.motion != MotionType::Dynamic) return;
    s->body->setLinearVelocity(ToBt(v));
    // Bullet does not integrate a sleeping body, so without waking it the new velocity would have
    // no effect.
    s->body->activate(true);
}

void BulletWorld::SetAngularVelocity(BodyHandle h, const Vec3& w) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, w, "angular velocity") || s->desc.motion != MotionType::Dynamic) return;
    s->body->setAngularVelocity(ToBt(w));
    s->body->activate(true);
}

// The force adds up with others until the next step spends it. It acts at the centre of mass and
// so causes no spin.
void BulletWorld::ApplyForce(BodyHandle h, const Vec3& f) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, f, "force") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyCentralForce(ToBt(f));
    s->body->activate(true);
}

// Changes the velocity at once, by impulse over mass: 10 on a body of mass 2 adds 5, with linear
// factors of 1.
void BulletWorld::ApplyImpulse(BodyHandle h, const Vec3& i) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, i, "impulse") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyCentralImpulse(ToBt(i));
    s->body->activate(true);
}

void BulletWorld::ApplyTorque(BodyHandle h, const Vec3& t) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, t, "torque") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyTorque(ToBt(t));
    s->body->activate(true);
}

void BulletWorld::ApplyTorqueImpulse(BodyHandle h, const Vec3& t) {
    BodySlot* s = impl_->Body(h, __func__);
    if (!s || !FiniteInput(*s, t, "torque") || s->desc.motion != MotionType::Dynamic) return;
    s->body->applyTorqueImpulse(ToBt(t));
    s->body->activate(true);
}

Vec3 BulletWorld::InertiaTimes(BodyHandle h, const Vec3& angular) const {
    const BodySlot* s = impl_->Body(h, __func__);
    if (!s || s->desc.motion != MotionType::Dynamic) return Vec3(0);
    const btMatrix3x3& inv = s->body->getInvInertiaTensorWorld();
    // Bullet keeps only the inverse inertia, which must be inverted back, so a nearly singular one
    // yields zero. An inertia of 100 about each axis gives a determinant of 1e-6 and passes;
    // 100000 gives 1e-15 and returns zero.
    if (std::fabs(inv.determinant()) < 1e-12f) return Vec3(0);
    return FromBt(inv.inverse() * ToBt(angular));
}

void BulletWorld::WakeUp(BodyHandle h) {
    if (BodySlot* s = impl_->Body(h, __func__)) s->body->activate(true);
}

bool BulletWorld::IsSleeping(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    // A body that is merely due to sleep still counts as awake. A static body that never moved
    // reports true, as Bullet puts it to sleep on adding it.
    return s && s->body->getActivationState() == ISLAND_SLEEPING;
}

float BulletWorld::Mass(BodyHandle h) const {
    const BodySlot* s = impl_->Body(h, __func__);
    // The mass from desc, even for a static or kinematic body, so 0 means a stale handle.
    return s ? s->desc.mass : 0.0f;
}

}  // namespace lf
