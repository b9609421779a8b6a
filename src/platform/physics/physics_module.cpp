#include "platform/physics/physics_module.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/starting_overlaps.h"

namespace lf {

namespace {

// Poses written by us and read back through the transform differ by rounding only.
bool SamePose(const Vec3& p0, const Quat& q0, const Vec3& p1, const Quat& q1) {
    // The squared distance limit of 1e-8 lets shifts below 0.0001 units pass as none, and the
    // rotation limit allows about 0.16 degrees. The absolute value is needed because q and -q are
    // the same rotation.
    const Vec3 d = p0 - p1;
    return glm::dot(d, d) < 1e-8f && std::fabs(glm::dot(q0, q1)) > 1.0f - 1e-6f;
}

// A uniform scale is the same along any direction, so PoseOf and WritePose can combine a parent's
// pose and a local one with a single factor.
bool Uniform(const Vec3& s) { return std::fabs(s.x - s.y) < 1e-6f && std::fabs(s.x - s.z) < 1e-6f; }

bool PlaceBefore(const GameObject* ao, const Transform* ap, int al, const GameObject* bo, const Transform* bp, int bl) {
    return ao < bo || (ao == bo && (ap < bp || (ap == bp && al < bl)));
}

// Counts the parents above, 0 for a root. Rebuild sorts by it, which puts a body after the bodies
// it hangs under.
int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Every live component of `o`, in order; safe against callbacks that add or destroy some.
template <class Fn>
void ForEachComponentOf(GameObject& o, Fn&& fn) {
    // The count is taken up front, so components added by a callback are not visited. Indexing
    // afresh each time stays valid when such an addition makes the list reallocate, where an
    // iterator would not.
    const size_t n = o.Components().size();
    for (size_t i = 0; i < n && o.Alive(); ++i) {
        Component* c = o.Components()[i].get();
        if (c->Alive()) fn(*c);
    }
}

}  // namespace

PhysicsModule::PhysicsModule(World& world) : world_(world) {
    LayerMatrix layers;
    if (const nlohmann::json* project = world.ProjectSettings()) {
        const std::string source = (world.AssetsDir() / "project.json").string();
        if (const Result<> loaded = layers.Load(*project, world.Layers(), source); !loaded)
            Log::Error("Physics: " + loaded.Message());
    }
    backend_.SetLayerMatrix(layers);
    triggerPairs_.Reserve(512);
    contactPairs_.Reserve(1024);
    contactPairs_.SetGraceSteps(2);  // solid contacts only: a trigger's exit must not lag
    colliders_.reserve(512);
    parked_.reserve(512);
    overlapIds_.reserve(256);  // a blast's first sphere finds a room ready
    bodies_.reserve(256);
    joints_.reserve(256);
    stepBodies_.reserve(256);
    stepColliders_.reserve(512);
    switchedMovers_.reserve(256);
    reshaped_.reserve(64);
    reparted_.reserve(256);
    orphans_.reserve(64);
    parkedBare_.reserve(1024);
    regrouped_.reserve(1024);
    rebodied_.reserve(320);
    reparented_.reserve(64);
    builtPlaces_.reserve(768);
    byId_.reserve(1024);
    // Components enabled before the module existed.
    for (const auto& o : world.Objects()) {
        if (!o->Alive() || !o->ActiveInHierarchy()) continue;
        for (const auto& c : o->Components()) {
            if (!c->Alive()) continue;
            if (!c->Enabled()) {
                if (auto* col = dynamic_cast<Collider*>(c.get())) Park(*col);
                continue;
            }
            if (auto* col = dynamic_cast<Collider*>(c.get())) Register(*col);
            else if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) Register(*rb);
            else if (auto* j = dynamic_cast<Joint*>(c.get())) Register(*j);
        }
    }
}

PhysicsModule::~PhysicsModule() {
    for (Collider* c : colliders_) {
        c->registered_ = false;
        c->body_ = kNoBody;
        c->attached_ = nullptr;
    }
    for (Collider* c : parked_) {
        c->parked_ = false;
        c->body_ = kNoBody;
    }
    for (Rigidbody* rb : bodies_) {
        rb->registered_ = false;
        rb->body_ = kNoBody;
        rb->attachedColliders_.clear();
    }
    for (Joint* j : joints_) {
        j->registered_ = false;
        j->handle_ = kNoJoint;
    }
}

PhysicsModule* PhysicsModule::Of(const World* world) { return world ? world->GetModule<PhysicsModule>() : nullptr; }
PhysicsModule* PhysicsModule::Current() { return Of(World::Current()); }

void PhysicsModule::SetLayerMatrix(const LayerMatrix& layers) { backend_.SetLayerMatrix(layers); }

float PhysicsModule::InterpolationAlpha() const {
    const Clock& c = world_.clock();
    // Written as a negated comparison so that a NaN step also gives 1. Otherwise the result is the
    // share of a step that has passed since the last one: 0.005 s into a step of 0.02 s gives
    // 0.25.
    if (!(c.fixedDeltaTime > 0)) return 1.0f;
    return std::clamp(static_cast<float>((c.time - c.fixedTime) / c.fixedDeltaTime), 0.0f, 1.0f);
}

std::optional<Pose> PhysicsModule::InterpolatedPose(const GameObject& object) const {
    const Rigidbody* rb = object.GetComponent<Rigidbody>();
    // No pose is offered when there is no body, when it is kinematic or when interpolation is off.
    if (!rb || rb->body_ == kNoBody || rb->isKinematic_ || rb->interpolation_ == RigidbodyInterpolation::None)
        return std::nullopt;
    return backend_.GetInterpolatedPose(rb->body_, InterpolationAlpha());
}

Collider* PhysicsModule::ColliderById(std::uint32_t id) const {
    auto it = byId_.find(id);
    // A parked collider keeps its entry, so coming back makes no node; it is not found meanwhile.
    return it == byId_.end() || !it->second->registered_ ? nullptr : it->second;
}

void PhysicsModule::OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                                  std::vector<Collider*>& out) {
    out.clear();
    // The backend fills the kept id list in an order of its own. Sorting and removing repeats
    // gives one entry per collider in creation order, and ids that are not registered now drop out
    // in the lookup.
    backend_.OverlapSphere(centre, radius, filter, overlapIds_);
    std::sort(overlapIds_.begin(), overlapIds_.end());
    overlapIds_.erase(std::unique(overlapIds_.begin(), overlapIds_.end()), overlapIds_.end());
    for (std::uint32_t id : overlapIds_)
        if (Collider* c = ColliderById(id)) out.push_back(c);
}

BodyHandle PhysicsModule::BodyOf(const Rigidbody& rb) const { return rb.body_; }
BodyHandle PhysicsModule::BodyOf(const Collider& c) const { return c.body_; }

// ---------------------------------------------------------------- registration

void PhysicsModule::Register(Collider& c) {
    if (c.registered_) return;
    if (c.parked_) {
        c.parked_ = false;
        std::erase(parked_, &c);
    }
    c.registered_ = true;
    c.stale_ = true;  // the rebuild brings a parked body back (BuildOwnBody)
    c.registrationOrder_ = ++nextRegistration_;
    colliders_.push_back(&c);
    byId_[c.CreationId()] = &c;
    NoteSwitched(c);
}

void PhysicsModule::Unregister(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    // The list is in registration order: found by halving, not by a walk.
    const auto at =
        std::lower_bound(colliders_.begin(), colliders_.end(), c.registrationOrder_,
                         [](const Collider* x, std::uint64_t order) { return x->registrationOrder_ < order; });
    if (at != colliders_.end() && *at == &c) colliders_.erase(at);
    if (c.mover_) std::erase(movers_, &c);
    if (c.stepEntry_ >= 0) {  // the per-step list no longer feeds it
        stepColliders_[static_cast<size_t>(c.stepEntry_)].collider = nullptr;
        c.stepEntry_ = -1;
        ++deadStepColliders_;
    }
    // It leaves without exit callbacks, as a destroyed or disabled collider does.
    triggerPairs_.Forget(c.CreationId());
    contactPairs_.Forget(c.CreationId());
    if (Rigidbody* rb = c.attached_) {
        DetachFrom(*rb, c);
        if (c.body_ == kNoBody) NoteReparted(*rb);  // it was a part of that body's shape
    }
    c.attached_ = nullptr;
    std::erase(reshaped_, &c);
    std::erase(orphans_, &c);
    NoteSwitched(c);
    ForgetPlace(c.gameObject());
    Park(c);
}

void PhysicsModule::Park(Collider& c) {
    if (c.registered_ || c.parked_) return;
    c.parked_ = true;
    parked_.push_back(&c);
    byId_.try_emplace(c.CreationId(), &c);
    if (c.body_ != kNoBody)
        backend_.SetInWorld(c.body_, false);
    else
        NoteLocal(parkedBare_, &c);  // it may need one
}

void PhysicsModule::Release(Collider& c) {
    Unregister(c);
    if (c.parked_) {
        c.parked_ = false;
        std::erase(parked_, &c);
    }
    std::erase(parkedBare_, &c);
    if (ComponentAs<CharacterMover>(&c)) {
        std::erase(switchedMovers_, &c);
        // Colliders left under it (the mover alone destroyed) change character group: not for
        // the sync of switched movers, which reads its object.
        if (AnyRegisteredUnder(c.gameObject())) dirty_ = true;
    }
    DestroyOwnBody(c);
    byId_.erase(c.CreationId());
}

void PhysicsModule::Register(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    // Room for the colliders it may gain in play (a bomb's blast trigger switched on), so a
    // rebuild then allocates nothing.
    rb.attachedColliders_.reserve(4);
    bodies_.push_back(&rb);
    dirty_ = true;
}

void PhysicsModule::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    rb.registered_ = false;
    DestroyJointsOf(rb);
    DestroyBody(rb);
    std::erase(bodies_, &rb);  // the rest keep their order
    std::erase(reparted_, &rb);
    for (Collider* c : rb.attachedColliders_) {
        c->attached_ = nullptr;
        c->stale_ = true;
        // Unless it goes too (its object destroyed), it needs another body or one of its own.
        if (c->registered_) NoteLocal(orphans_, c);
    }
    rb.attachedColliders_.clear();
    ForgetPlace(rb.gameObject());
}

void PhysicsModule::Register(Joint& j) {
    if (j.registered_) return;
    j.registered_ = true;
    joints_.push_back(&j);
    dirty_ = true;
}

// Sets no dirty_, unlike the removal of a collider or rigidbody: no body and no step list is built
// from a joint, so taking it out of the backend is enough.
void PhysicsModule::Unregister(Joint& j) {
    if (!j.registered_) return;
    j.registered_ = false;
    if (j.handle_ != kNoJoint) backend_.DestroyJoint(j.handle_);
    j.handle_ = kNoJoint;
    j.builtBody_ = j.builtConnected_ = nullptr;
    std::erase(joints_, &j);
}

void PhysicsModule::OnObjectDestroyed(GameObject& object) {
    // Moved and gone before a sync: the bodies it took along are gone too, so the order of the
    // others stands.
    const size_t moved = std::erase(reparented_, &object);
    if (!dirty_) builtParentChanges_ += moved;
    // Normally gone already through OnDisable; this catches components that never got it.
    for (const auto& comp : object.Components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) Release(*c);
        else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) Unregister(*rb);
        else if (auto* j = dynamic_cast<Joint*>(comp.get())) Unregister(*j);
    }
}

// Builds the bodies as part of loading, so the first step or query does not have to.
void PhysicsModule::OnSceneLoaded(Scene&) { Sync(); }

void PhysicsModule::OnParentChanged(GameObject& object) { NoteLocal(reparented_, &object); }

Result<> PhysicsModule::CheckNewScene(std::span<const std::unique_ptr<GameObject>> objects) const {
    return CheckStartingOverlaps(objects, Layers());
}

// ---------------------------------------------------------------- building

std::uint32_t PhysicsModule::CharacterGroupOf(const GameObject& o) const {
    // The nearest registered mover at or above the object decides, so the colliders of one
    // character share its id as their group. 0 stands for no character.
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (auto* cc = t->gameObject().GetComponent<CharacterMover>(); cc && cc->registered_)
            return cc->CreationId();
    return 0;
}

// The per-step lists stay good when a body goes: its entry is taken out of them.
void PhysicsModule::DestroyBody(Rigidbody& rb) {
    if (rb.body_ == kNoBody) return;
    const bool listed = stepListVersion_ == backend_.BodyListVersion();
    backend_.DestroyBody(rb.body_);
    rb.body_ = kNoBody;
    rb.partIds_.clear();
    if (rb.stepIndex_ >= 0 && static_cast<size_t>(rb.stepIndex_) < stepBodies_.size() &&
        stepBodies_[static_cast<size_t>(rb.stepIndex_)].rb == &rb) {
        stepBodies_[static_cast<size_t>(rb.stepIndex_)].rb = nullptr;
        ++deadStepBodies_;
        stepBodiesHoled_ = true;
    }
    rb.stepIndex_ = -1;
    if (listed) stepListVersion_ = backend_.BodyListVersion();
}

void PhysicsModule::DestroyOwnBody(Collider& c) {
    if (c.body_ == kNoBody) return;
    const bool listed = stepListVersion_ == backend_.BodyListVersion();
    backend_.DestroyBody(c.body_);
    c.body_ = kNoBody;
    if (c.stepEntry_ >= 0) {
        stepColliders_[static_cast<size_t>(c.stepEntry_)].collider = nullptr;
        c.stepEntry_ = -1;
        ++deadStepColliders_;
    }
    if (listed) stepListVersion_ = backend_.BodyListVersion();
}

void PhysicsModule::DestroyJointsOf(const Rigidbody& rb) {
    for (Joint* j : joints_)
        if (j->handle_ != kNoJoint && (j->builtBody_ == &rb || j->builtConnected_ == &rb)) {
            // A rebuild would build it again only once the body is back, which rebuilds.
            backend_.DestroyJoint(j->handle_);
            j->handle_ = kNoJoint;
            j->builtBody_ = j->builtConnected_ = nullptr;
        }
}

void PhysicsModule::DetachFrom(Rigidbody& rb, Collider& c) {
    std::vector<Collider*>& list = rb.attachedColliders_;
    if (auto it = std::find(list.begin(), list.end(), &c); it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

void PhysicsModule::PartsOf(const Rigidbody& rb, std::vector<BodyPart>& parts) const {
    parts.clear();
    const Vec3 bodyPos = rb.transform().Position();
    const Quat invRot = glm::inverse(rb.transform().Rotation());
    for (Collider* c : rb.attachedColliders_) {
        if (c->body_ != kNoBody) continue;
        BodyPart p;
        p.shape = c->Shape(c->transform().LossyScale());
        Vec3 pos;
        Quat rot;
        c->CenterPose(pos, rot);
        p.position = invRot * (pos - bodyPos);
        p.rotation = glm::normalize(invRot * rot);
        p.id = c->CreationId();
        parts.push_back(std::move(p));
    }
    std::sort(parts.begin(), parts.end(), [](const BodyPart& a, const BodyPart& b) { return a.id < b.id; });
}

void PhysicsModule::BuildBody(Rigidbody& rb) {
    // On kept scratch lists: a rebuild that leaves a body as it was allocates nothing for it.
    std::vector<BodyPart>& parts = partsScratch_;
    PartsOf(rb, parts);
    std::vector<std::uint32_t>& ids = idsScratch_;
    ids.clear();
    bool stale = false;
    for (const BodyPart& p : parts) {
        ids.push_back(p.id);
        // Equal id lists do not show that a shape has changed; the stale flags do. Rebuild
        // therefore clears them only after the bodies are built.
        if (Collider* c = ColliderById(p.id); c && c->stale_) stale = true;
    }
    rb.builtLayer_ = rb.gameObject().layer;
    // An existing body is updated under the same handle. BuildJoint relies on that: it compares
    // Rigidbody pointers, so it would not notice that a body had been replaced by another.
    if (rb.body_ != kNoBody) {
        if (ids != rb.partIds_ || stale) backend_.SetParts(rb.body_, parts);
        backend_.SetLayer(rb.body_, rb.gameObject().layer);
        if (ids != rb.partIds_) rb.partIds_ = ids;
        return;
    }
    BodyDesc d = rb.Describe();
    d.position = rb.transform().Position();
    d.rotation = rb.transform().Rotation();
    d.characterGroup = CharacterGroupOf(rb.gameObject());
    d.parts = parts;
    rb.body_ = backend_.CreateBody(d);
    rb.partIds_ = ids;
    // Recorded as already written, or the first FeedPoses would take the new body for one moved by
    // code.
    rb.writtenPosition_ = d.position;
    rb.writtenRotation_ = d.rotation;
}

// Gives a collider a body to itself: static when no rigidbody is above it, kinematic for a mover
// or for a trigger riding on a rigidbody. A kept body whose motion, owner and trigger flag still
// fit is changed in place; otherwise it is destroyed and built anew.
void PhysicsModule::BuildOwnBody(Collider& c) {
    auto* mover = dynamic_cast<CharacterMover*>(&c);
    const std::uint32_t group = mover ? mover->CreationId() : CharacterGroupOf(c.gameObject());
    const int layer = c.gameObject().layer;
    const bool kinematic = mover || c.attached_;
    const std::uint32_t owner = !mover && c.attached_ ? c.attached_->ownerId_ : 0;
    const bool trigger = !mover && c.IsTrigger();
    if (c.body_ != kNoBody) {
        // Register and a layer change both set stale_, so a collider back from parking or on a new
        // layer does not leave here early.
        if (!c.stale_ && c.builtGroup_ == group) return;  // attachment changes make it stale
        if (c.builtKinematic_ == kinematic && c.builtOwner_ == owner && c.builtTrigger_ == trigger) {
            // The same kind of body: changed where it stands, so nothing is allocated when a
            // character's mover leaves or comes back (its triggers change group) or a box grows.
            backend_.SetLayer(c.body_, layer);
            backend_.SetCharacterGroup(c.body_, group);
            c.builtGroup_ = group;
            if (c.stale_) {
                std::vector<BodyPart>& parts = partsScratch_;
                parts.clear();
                BodyPart& part = parts.emplace_back();
                part.id = c.CreationId();
                part.shape = c.Shape(c.transform().LossyScale());
                // The body sits at the object's origin, so the part carries the centre. A mover's
                // body sits at its capsule centre already and needs no offset.
                if (!mover) part.position = c.Center() * c.transform().LossyScale();
                backend_.SetParts(c.body_, parts);
            }
            // A collider back from parking still has its body outside the world; it returns only
            // now that shape, layer and group are current.
            if (c.registered_ && !backend_.InWorld(c.body_)) BringBack(c);
            return;
        }
    }
    DestroyOwnBody(c);
    BodyDesc d;
    d.name = ObjectPath(c.gameObject());
    d.layer = layer;
    d.characterGroup = group;
    BodyPart part;
    part.id = c.CreationId();
    part.shape = c.Shape(c.transform().LossyScale());
    if (mover) {
        d.motion = MotionType::Kinematic;
        d.mover = true;
        d.position = mover->CapsuleCentre();
        // The mover's body is not turned with its object; BringBack, FeedMover and FeedPoses pass
        // the identity rotation too.
        d.rotation = math::Identity();
    } else {
        d.motion = c.attached_ ? MotionType::Kinematic : MotionType::Static;
        d.trigger = c.IsTrigger();
        d.owner = c.attached_ ? c.attached_->ownerId_ : 0;
        d.position = c.transform().Position();
        d.rotation = c.transform().Rotation();
        // The body itself is unscaled, so the scale goes into the offset: a centre of (0, 1, 0) on
        // an object of scale 2 becomes (0, 2, 0).
        part.position = c.Center() * c.transform().LossyScale();
    }
    d.parts.push_back(std::move(part));
    c.body_ = backend_.CreateBody(d);
    // The starting pose counts as fed, so an unattached collider that stays put is not moved by
    // FeedPoses.
    c.fedPosition_ = d.position;
    c.fedRotation_ = d.rotation;
    c.builtLayer_ = layer;
    c.builtGroup_ = group;
    c.builtKinematic_ = kinematic;
    c.builtOwner_ = owner;
    c.builtTrigger_ = trigger;
}

// Colliders off from the start (a bomb's blast trigger) get their bodies with the level, out of
// the world, so switching them on in play builds nothing. One that is a solid part of a body
// has none of its own: it joins its body's shape when switched on.
bool PhysicsModule::GetsParkedBody(const Collider& c) const {
    if (c.body_ != kNoBody || !c.Alive() || !c.gameObject().Alive()) return false;
    if (ComponentAs<CharacterMover>(&c) || c.IsTrigger()) return true;
    for (const Transform* t = &c.transform(); t; t = t->Parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) return false;
    return true;
}

void PhysicsModule::BuildParkedBodies() {
    for (Collider* c : parked_) {
        if (!GetsParkedBody(*c)) continue;
        const bool mover = ComponentAs<CharacterMover>(c) != nullptr;
        Rigidbody* body = nullptr;
        for (const Transform* t = &c->transform(); t && !body && !mover; t = t->Parent())
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) body = rb;
        c->attached_ = body;
        BuildOwnBody(*c);
        backend_.SetInWorld(c->body_, false);
        c->attached_ = nullptr;
    }
}

// Switched on again: the kept body takes the collider's present place (a teleport: nothing is
// swept from where it was switched off) and rejoins the world.
void PhysicsModule::BringBack(Collider& c) {
    Vec3 p = c.transform().Position();
    Quat q = c.transform().Rotation();
    if (auto* mover = dynamic_cast<CharacterMover*>(&c)) {
        p = mover->CapsuleCentre();
        q = math::Identity();
    }
    // The pose is set before the body rejoins, so it is not in the world at its old place even for
    // a moment.
    backend_.SetPose(c.body_, p, q);
    backend_.SetInWorld(c.body_, true);
    c.fedPosition_ = p;
    c.fedRotation_ = q;
}

// Brings one joint in line with the bodies it names. While either of them is unregistered or has
// no body yet, the joint stays unbuilt with kNoJoint, and each rebuild tries it again.
void PhysicsModule::BuildJoint(Joint& j) {
    Rigidbody* body = j.gameObject().GetComponent<Rigidbody>();
    Rigidbody* connected = j.ConnectedBody();
    // A joint whose connected body was destroyed holds nothing (it does not pin to the world).
    const bool connectedGone = !connected && j.connectedBody_.Raw() != nullptr;
    if (j.handle_ != kNoJoint && j.builtBody_ == body && j.builtConnected_ == connected) return;
    if (j.handle_ != kNoJoint) backend_.DestroyJoint(j.handle_);
    j.handle_ = kNoJoint;
    j.builtBody_ = j.builtConnected_ = nullptr;
    if (!body || !body->registered_ || body->body_ == kNoBody || connectedGone) return;
    if (connected && (!connected->registered_ || connected->body_ == kNoBody)) return;
    JointDesc d = j.Describe();
    d.body = body->body_;
    d.connected = connected ? connected->body_ : kNoBody;
    j.handle_ = backend_.CreateJoint(d);
    // After a failed creation the built pointers stay null and the handle stays kNoJoint, so the
    // next rebuild makes another attempt.
    if (j.handle_ != kNoJoint) {
        j.builtBody_ = body;
        j.builtConnected_ = connected;
    }
}

void PhysicsModule::Sync() {
    if (syncing_) return;
    if (!dirty_ && HasLocalChanges()) SyncChanges();  // or it finds it must rebuild
    if (dirty_) Rebuild();
}

void PhysicsModule::NoteSwitched(Collider& c) {
    if (dirty_) return;
    if (c.mover_) {
        if (c.body_ != kNoBody)
            NoteLocal(switchedMovers_, static_cast<CharacterMover*>(&c));
        else
            dirty_ = true;
        return;
    }
    // Switched off, its own body is parked and its part taken off its body (Unregister); switched
    // on, it joins a body or comes back as a rebuild decides.
    if (c.registered_) dirty_ = true;
}

void PhysicsModule::NoteReshaped(Collider& c) {
    // One switched off is built anew when it comes back (it stays stale).
    if (c.registered_) NoteLocal(reshaped_, &c);
}

void PhysicsModule::NoteReparted(Rigidbody& rb) {
    if (rb.registered_) NoteLocal(reparted_, &rb);
}

void PhysicsModule::DropLocalChanges() {
    switchedMovers_.clear();
    reshaped_.clear();
    reparted_.clear();
    orphans_.clear();
    parkedBare_.clear();
    reparented_.clear();
}

bool PhysicsModule::AnyRegisteredUnder(const GameObject& o) {
    for (const auto& comp : o.Components())
        if (auto* c = ComponentAs<Collider>(comp.get()); c && c->registered_) return true;
    for (const Transform* child : o.transform().Children())
        if (AnyRegisteredUnder(child->gameObject())) return true;
    return false;
}

bool PhysicsModule::GatherRegrouped(GameObject& o) {
    for (const auto& comp : o.Components())
        if (auto* c = ComponentAs<Collider>(comp.get()); c && c->registered_) {
            if (regrouped_.size() == regrouped_.capacity()) return false;
            regrouped_.push_back(c);
        }
    for (Transform* child : o.transform().Children())
        if (!GatherRegrouped(child->gameObject())) return false;
    return true;
}

bool PhysicsModule::Regroupable(const Collider& c) const {
    const bool mover = ComponentAs<CharacterMover>(&c) != nullptr;
    Rigidbody* body = nullptr;
    for (const Transform* t = &c.transform(); t && !body && !mover; t = t->Parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) body = rb;
    return mover == c.mover_ && body == c.attached_ && c.transform().Parent() == c.builtParent_ &&
           c.gameObject().layer == c.builtLayer_;
}

void PhysicsModule::SyncChanges() {
    regrouped_.clear();
    rebodied_.clear();
    // A collider that lost its body needs a new one; a layer changed is left to a rebuild.
    bool reordered = false;
    if (!orphans_.empty() || !TakeReparents(reordered) || HierarchyMoved()) {
        dirty_ = true;
        return;
    }
    for (const Collider* c : parkedBare_)
        if (c->parked_ && GetsParkedBody(*c)) {
            dirty_ = true;
            return;
        }
    // What a whole rebuild would redo: colliders with bodies of their own first (regrouped or
    // resized), then the bodies whose parts changed.
    for (CharacterMover* m : switchedMovers_)
        if (!GatherRegrouped(m->gameObject())) {
            dirty_ = true;
            return;
        }
    for (Rigidbody* rb : reparted_) rebodied_.push_back(rb);
    for (Collider* c : reshaped_) {
        const bool part = c->attached_ && !c->IsTrigger() && !c->mover_;
        std::vector<Collider*>& own = regrouped_;
        if (part ? rebodied_.size() == rebodied_.capacity() : own.size() == own.capacity() || c->body_ == kNoBody) {
            dirty_ = true;
            return;
        }
        if (part)
            rebodied_.push_back(c->attached_);
        else
            own.push_back(c);
    }
    auto byRegistration = [](const Collider* a, const Collider* b) {
        return a->registrationOrder_ < b->registrationOrder_;
    };
    std::sort(regrouped_.begin(), regrouped_.end(), byRegistration);
    regrouped_.erase(std::unique(regrouped_.begin(), regrouped_.end()), regrouped_.end());
    for (const Collider* c : regrouped_)
        if (!Regroupable(*c)) {
            dirty_ = true;
            return;
        }
    if (reordered) SortBodiesByDepth();
    if (reordered || stepListVersion_ != backend_.BodyListVersion()) BuildStepLists();  // the order of bodies
    for (const Rigidbody* rb : rebodied_)
        if (rb->body_ == kNoBody || rb->stepIndex_ < 0) {
            dirty_ = true;
            return;
        }
    std::sort(rebodied_.begin(), rebodied_.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->stepIndex_ < b->stepIndex_; });
    rebodied_.erase(std::unique(rebodied_.begin(), rebodied_.end()), rebodied_.end());

    syncing_ = true;
    const std::uint64_t bodyList = backend_.BodyListVersion();
    for (Collider* c : regrouped_) {
        if (!c->attached_ || c->IsTrigger() || c->mover_) {
            BuildOwnBody(*c);
            c->stale_ = false;
        } else {
            DestroyOwnBody(*c);
        }
    }
    if (backend_.BodyListVersion() != bodyList) {
        // A body was made anew: the rest of a rebuild, which finds these done, makes the lists.
        syncing_ = false;
        dirty_ = true;
        return;
    }
    for (Rigidbody* rb : rebodied_) BuildBody(*rb);
    for (Collider* c : regrouped_) c->stale_ = false;
    for (Collider* c : reshaped_) c->stale_ = false;
    // The per-step list and the built places as a rebuild would make them: a mover switched
    // off leaves them; one switched on (the last of the colliders now) joins at their ends.
    // (Unregister took its entry out of the list already.)
    for (Collider* c : regrouped_) ListSwitchedOn(*c);
    DropLocalChanges();
    builtParentChanges_ = world_.ParentChanges();
    MendStepBodies();
    CompactStepColliders();
    syncing_ = false;
}

void PhysicsModule::ListSwitchedOn(Collider& c) {
    if (!c.mover_ || !c.registered_) return;
    // The lists may have been made anew since it came back (the order of bodies changed).
    if (std::find(movers_.begin(), movers_.end(), &c) == movers_.end())
        movers_.push_back(static_cast<CharacterMover*>(&c));
    if (c.stepEntry_ >= 0) return;
    BodySlot* slot = c.body_ != kNoBody ? backend_.SlotInternal(c.body_) : nullptr;
    if (!slot) return;
    c.stepEntry_ = static_cast<int>(stepColliders_.size());
    stepColliders_.push_back({&c, &c.transform(), slot, true, false});
    RestorePlace(c.gameObject());
}

bool PhysicsModule::TakeReparents(bool& reordered) {
    if (world_.ParentChanges() == builtParentChanges_) return true;
    // Every change must have been noted (none while a rebuild was due).
    if (world_.ParentChanges() != builtParentChanges_ + reparented_.size()) return false;
    std::sort(reparented_.begin(), reparented_.end());
    reparented_.erase(std::unique(reparented_.begin(), reparented_.end()), reparented_.end());
    for (GameObject* o : reparented_) {
        if (!o->Alive()) return false;
        if (!TakeReparented(*o, reordered)) return false;
        MovePlace(*o);
    }
    return true;
}

// Its colliders must keep their bodies (or their lack of one): then what a rebuild redoes is
// the depth of its bodies, the parent they were built under and the groups of its colliders.
bool PhysicsModule::TakeReparented(GameObject& o, bool& reordered) {
    for (const auto& comp : o.Components()) {
        if (auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && rb->registered_) {
            const int depth = DepthOf(rb->transform());
            reordered = reordered || depth != rb->depth_ || rb->builtParent_ != rb->transform().Parent();
            rb->depth_ = depth;
            rb->builtParent_ = rb->transform().Parent();
        }
        auto* c = ComponentAs<Collider>(comp.get());
        if (!c) continue;
        if (!c->registered_) {  // a mover switched off comes back under its new parent
            c->builtParent_ = c->transform().Parent();
            continue;
        }
        const bool mover = ComponentAs<CharacterMover>(c) != nullptr;
        Rigidbody* body = nullptr;
        for (const Transform* t = &c->transform(); t && !body && !mover; t = t->Parent())
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) body = rb;
        if (mover != c->mover_ || body != c->attached_ || c->gameObject().layer != c->builtLayer_) return false;
        c->builtParent_ = c->transform().Parent();
        const bool own = !c->attached_ || c->IsTrigger() || c->mover_;
        if (own && !mover && CharacterGroupOf(c->gameObject()) != c->builtGroup_) {
            if (regrouped_.size() == regrouped_.capacity()) return false;
            regrouped_.push_back(c);
        }
    }
    for (Transform* child : o.transform().Children())
        if (!TakeReparented(child->gameObject(), reordered)) return false;
    return true;
}

void PhysicsModule::SortBodiesByDepth() {
    // Stable, in place (std::stable_sort takes a buffer from the heap); the list is nearly in
    // order already, so this is about one pass.
    for (size_t i = 1; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        size_t j = i;
        for (; j > 0 && bodies_[j - 1]->depth_ > rb->depth_; --j) bodies_[j] = bodies_[j - 1];
        bodies_[j] = rb;
    }
}

void PhysicsModule::MovePlace(const GameObject& o) {
    auto first = std::lower_bound(builtPlaces_.begin(), builtPlaces_.end(), &o,
                                  [](const BuiltPlace& b, const GameObject* x) { return b.object < x; });
    auto last = first;
    for (; last != builtPlaces_.end() && last->object == &o; ++last) last->parent = o.transform().Parent();
    std::sort(first, last, [](const BuiltPlace& a, const BuiltPlace& b) {
        return PlaceBefore(a.object, a.parent, a.layer, b.object, b.parent, b.layer);
    });
}

void PhysicsModule::MendStepBodies() {
    if (!stepBodiesHoled_) return;
    stepBodiesHoled_ = false;
    bool remake = static_cast<size_t>(deadStepBodies_) * 2 >= stepBodies_.size();
    for (const StepBody& e : stepBodies_)
        remake = remake || (e.rb && e.ancestor >= 0 && !stepBodies_[static_cast<size_t>(e.ancestor)].rb);
    if (remake) BuildStepLists();
}

void PhysicsModule::ForgetPlace(const GameObject& o) {
    // Another body or collider of the object keeps the place.
    for (const auto& comp : o.Components()) {
        if (auto* c = ComponentAs<Collider>(comp.get()); c && c->registered_) return;
        if (auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && rb->registered_) return;
    }
    auto it = std::lower_bound(builtPlaces_.begin(), builtPlaces_.end(), &o,
                               [](const BuiltPlace& b, const GameObject* x) { return b.object < x; });
    for (; it != builtPlaces_.end() && it->object == &o; ++it) it->gone = true;
}

void PhysicsModule::RestorePlace(const GameObject& o) {
    const Transform* parent = o.transform().Parent();
    const int layer = o.layer;
    auto it = std::lower_bound(builtPlaces_.begin(), builtPlaces_.end(), 0, [&](const BuiltPlace& b, int) {
        return PlaceBefore(b.object, b.parent, b.layer, &o, parent, layer);
    });
    if (it != builtPlaces_.end() && it->object == &o && it->parent == parent && it->layer == layer) {
        it->gone = false;
    } else if (builtPlaces_.size() < builtPlaces_.capacity()) {
        builtPlaces_.insert(it, {const_cast<GameObject*>(&o), parent, layer, false});
    } else {
        dirty_ = true;  // no room kept: the next sync makes the list anew
    }
}

// Entries of movers switched off are dropped once they are half the list.
void PhysicsModule::CompactStepColliders() {
    if (deadStepColliders_ < 64 || static_cast<size_t>(deadStepColliders_) * 2 < stepColliders_.size()) return;
    size_t kept = 0;
    for (StepCollider& e : stepColliders_) {
        if (!e.collider) continue;
        e.collider->stepEntry_ = static_cast<int>(kept);
        stepColliders_[kept++] = e;
    }
    stepColliders_.resize(kept);
    deadStepColliders_ = 0;
}

// Brings the backend up to date between steps. Only movers have their positions fed here, and only
// when the capsule centre differs from the one last fed; transforms of other objects are read at
// the next FeedPoses.
void PhysicsModule::SyncForQuery() {
    Sync();
    for (CharacterMover* c : movers_)
        if (c->body_ != kNoBody && c->CapsuleCentre() != c->fedPosition_) FeedMover(*c);
}

void PhysicsModule::Rebuild() {
    ++rebuilds_;
    syncing_ = true;
    dirty_ = false;
    DropLocalChanges();  // what they name may be gone by now: never read them
    builtParentChanges_ = world_.ParentChanges();
    // Bodies parents first, so writing poses back never moves one already written.
    for (Rigidbody* rb : bodies_) {
        rb->depth_ = DepthOf(rb->transform());
        rb->builtParent_ = rb->transform().Parent();
        rb->attachedColliders_.clear();
    }
    SortBodiesByDepth();

    movers_.clear();
    for (Collider* c : colliders_) {
        c->builtParent_ = c->transform().Parent();
        if (c->builtLayer_ != c->gameObject().layer) c->stale_ = true;
        c->builtLayer_ = c->gameObject().layer;
        Rigidbody* body = nullptr;
        for (const Transform* t = &c->transform(); t && !body; t = t->Parent())
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) body = rb;
        const bool mover = ComponentAs<CharacterMover>(c) != nullptr;
        c->mover_ = mover;
        if (mover) movers_.push_back(static_cast<CharacterMover*>(c));
        if (c->attached_ != (mover ? nullptr : body)) c->stale_ = true;
        c->attached_ = mover ? nullptr : body;
        if (c->attached_) c->attached_->attachedColliders_.push_back(c);
    }
    for (Collider* c : colliders_)
        if (!c->attached_ || c->IsTrigger() || c->mover_)
            BuildOwnBody(*c);
        else
            DestroyOwnBody(*c);
    for (Rigidbody* rb : bodies_) BuildBody(*rb);
    for (Collider* c : colliders_) c->stale_ = false;
    for (Joint* j : joints_) BuildJoint(*j);
    BuildParkedBodies();
    BuildStepLists();
    syncing_ = false;
}

void PhysicsModule::BuildStepLists() {
    stepBodies_.clear();
    deadStepBodies_ = 0;
    stepBodiesHoled_ = false;
    for (Rigidbody* rb : bodies_) rb->stepIndex_ = -1;
    for (Rigidbody* rb : bodies_) {
        BodySlot* slot = rb->body_ != kNoBody ? backend_.SlotInternal(rb->body_) : nullptr;
        if (!slot) continue;
        rb->stepIndex_ = static_cast<int>(stepBodies_.size());
        StepBody& e = stepBodies_.emplace_back();
        e.rb = rb;
        e.transform = &rb->transform();
        e.slot = slot;
        // Parents are listed first, so the entries above are known by now.
        for (Transform* t = e.transform->Parent(); t && e.ancestor < 0; t = t->Parent())
            if (auto* pb = t->gameObject().GetComponent<Rigidbody>(); pb && pb->registered_ && pb->stepIndex_ >= 0)
                e.ancestor = pb->stepIndex_;
        if (e.ancestor >= 0 && stepBodies_[static_cast<size_t>(e.ancestor)].transform == e.transform->Parent())
            e.parent = e.ancestor;
    }
    stepColliders_.clear();
    deadStepColliders_ = 0;
    for (Collider* c : colliders_) {
        c->stepEntry_ = -1;
        BodySlot* slot = c->body_ != kNoBody ? backend_.SlotInternal(c->body_) : nullptr;
        if (!slot) continue;
        c->stepEntry_ = static_cast<int>(stepColliders_.size());
        stepColliders_.push_back({c, &c->transform(), slot, c->mover_, c->attached_ != nullptr});
    }
    stepListVersion_ = backend_.BodyListVersion();

    // Their objects once each (a limb's body and collider share one).
    builtPlaces_.clear();
    for (const Rigidbody* rb : bodies_) builtPlaces_.push_back({&rb->gameObject(), rb->builtParent_, rb->builtLayer_});
    for (const Collider* c : colliders_) builtPlaces_.push_back({&c->gameObject(), c->builtParent_, c->builtLayer_});
    std::sort(builtPlaces_.begin(), builtPlaces_.end(), [](const BuiltPlace& a, const BuiltPlace& b) {
        return a.object < b.object || (a.object == b.object && (a.parent < b.parent || (a.parent == b.parent && a.layer < b.layer)));
    });
    builtPlaces_.erase(std::unique(builtPlaces_.begin(), builtPlaces_.end(),
                                   [](const BuiltPlace& a, const BuiltPlace& b) {
                                       return a.object == b.object && a.parent == b.parent && a.layer == b.layer;
                                   }),
                       builtPlaces_.end());
}

bool PhysicsModule::HierarchyMoved() const {
    for (const BuiltPlace& b : builtPlaces_)
        if (!b.gone && (b.object->transform().Parent() != b.parent || b.object->layer != b.layer)) return true;
    return false;
}

// ---------------------------------------------------------------- stepping

void PhysicsModule::FeedMover(CharacterMover& c) {
    if (c.body_ == kNoBody) return;
    const Vec3 p = c.CapsuleCentre();
    backend_.MovePose(c.body_, p, math::Identity());
    // Noted so that SyncForQuery feeds this mover again only after it has moved.
    c.fedPosition_ = p;
}

// A body's world pose, from its parent body's pose of this phase when it has one: a chain of
// limbs then costs one step each instead of a walk to the root each.
void PhysicsModule::PoseOf(StepBody& e, Vec3& p, Quat& q) {
    const Transform& t = *e.transform;
    const StepBody* pb = e.parent >= 0 ? &stepBodies_[static_cast<size_t>(e.parent)] : nullptr;
    if (pb && Uniform(pb->scale)) {
        // With the parent body at (0, 1, 0), unrotated and of scale 2, a local position of (1, 0,
        // 0) gives (2, 1, 0). A parent of uneven scale takes the other branch and asks the
        // transform.
        p = pb->position + pb->rotation * (t.LocalPosition() * pb->scale.x);
        q = pb->rotation * t.LocalRotation();
        e.scale = pb->scale * t.LocalScale();
    } else {
        p = t.Position();
        q = t.Rotation();
        e.scale = t.LossyScale();
    }
    // Stored for the entries further down the list, which read it as their parent's pose.
    e.position = p;
    e.rotation = q;
}

// The reverse of PoseOf: finds the local pose that puts the body at the given world pose. With the
// parent at (0, 1, 0), unrotated and of scale 2, the world position (2, 1, 0) gives the local (1,
// 0, 0). Since it divides by the scale, a parent of scale 0 is left to the transform's own setter.
void PhysicsModule::WritePose(StepBody& e, const Vec3& p, const Quat& q) {
    Transform& t = *e.transform;
    const StepBody* pb = e.parent >= 0 ? &stepBodies_[static_cast<size_t>(e.parent)] : nullptr;
    if (pb && Uniform(pb->scale) && pb->scale.x != 0) {
        const Quat inv = glm::inverse(pb->rotation);
        t.SetLocalPositionAndRotation(inv * (p - pb->position) / pb->scale.x, inv * q);
        e.scale = pb->scale * t.LocalScale();
    } else {
        t.SetPositionAndRotation(p, q);
        e.scale = t.LossyScale();
    }
    e.position = p;
    e.rotation = q;
}

void PhysicsModule::FeedPoses() {
    if (stepListVersion_ != backend_.BodyListVersion()) BuildStepLists();
    for (StepBody& e : stepBodies_) {
        if (!e.rb) continue;  // gone
        Rigidbody& rb = *e.rb;
        Vec3 p;
        Quat q;
        if (rb.isKinematic_) {
            if (rb.moveQueued_) {
                e.transform->SetPositionAndRotation(rb.movePosition_, rb.moveRotation_);
                rb.moveQueued_ = false;
            }
            PoseOf(e, p, q);
            backend_.MovePoseInternal(*e.slot, p, q);
        } else {
            PoseOf(e, p, q);
            if (!SamePose(p, q, rb.writtenPosition_, rb.writtenRotation_)) {
                backend_.SetPoseInternal(*e.slot, p, q);  // moved by code: a teleport
                rb.writtenPosition_ = p;
                rb.writtenRotation_ = q;
            }
        }
    }
    for (StepCollider& e : stepColliders_) {
        if (!e.collider) continue;
        Collider& c = *e.collider;
        Vec3 p;
        Quat q;
        if (e.mover) {
            p = static_cast<CharacterMover&>(c).CapsuleCentre();
            q = math::Identity();
        } else {
            p = e.transform->Position();
            q = e.transform->Rotation();
        }
        // Triggers on bodies are fed every step, so they keep pairing while they move.
        if (e.attached || !SamePose(p, q, c.fedPosition_, c.fedRotation_)) {
            backend_.MovePoseInternal(*e.slot, p, q);
            c.fedPosition_ = p;
            c.fedRotation_ = q;
        }
    }
}

// Nothing but the write-back moves a transform between the feed and here, so a body not
// written, with no written body above it, is still where the feed found it: its pose of the
// feed stands for this phase too.
void PhysicsModule::WriteBack() {
    for (StepBody& e : stepBodies_) {
        if (!e.rb) continue;  // gone: no body rides on it (MendStepBodies)
        Rigidbody& rb = *e.rb;
        const bool carried = e.ancestor >= 0 && stepBodies_[static_cast<size_t>(e.ancestor)].moved;
        e.moved = carried;
        Vec3 p;
        Quat q;
        if (rb.isKinematic_) {
            backend_.ReadStepResultInternal(*e.slot, rb.velocity_, rb.angularVelocity_, nullptr);
            if (carried) PoseOf(e, p, q);  // it rides on a body written just before
            continue;
        }
        Pose pose;
        backend_.ReadStepResultInternal(*e.slot, rb.velocity_, rb.angularVelocity_, &pose);
        if (pose.position == rb.writtenPosition_ && pose.rotation == rb.writtenRotation_) {
            if (carried) PoseOf(e, p, q);  // at rest (or asleep): the transform already says so
            continue;
        }
        WritePose(e, pose.position, pose.rotation);
        rb.writtenPosition_ = pose.position;
        rb.writtenRotation_ = pose.rotation;
        e.moved = true;
    }
}

namespace {

// Tells the components on self's object, and those on its rigidbody's object when that is another
// one, about a contact as seen from self. Dispatch calls it once for each side.
void SendCollision(Collider& self, Collider& other, const ContactData& data, bool selfIsA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.AttachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    // The contact is stored once, so each side gets its own signs, and the two vectors flip on
    // opposite sides. A stored normal of (0, 1, 0) reaches A unchanged and B as (0, -1, 0); a
    // stored velocity of (0, 3, 0) reaches A as (0, -3, 0) and B unchanged.
    col.relativeVelocity = selfIsA ? -data.relativeVelocity : data.relativeVelocity;
    col.contactCount = data.pointCount;
    for (int i = 0; i < data.pointCount; ++i) {
        ContactPoint& cp = col.contacts[i];
        cp.point = data.points[i];
        cp.normal = selfIsA ? data.normal : -data.normal;
        cp.separation = data.separations[i];
        cp.thisCollider = &self;
        cp.otherCollider = &other;
    }
    GameObject& own = self.gameObject();
    ForEachComponentOf(own, [&](Component& c) { c.OnCollisionEnter(col); });
    // The body's own object hears of its child colliders' contacts too.
    if (Rigidbody* rb = self.AttachedRigidbody(); rb && rb->Alive() && &rb->gameObject() != &own)
        ForEachComponentOf(rb->gameObject(), [&](Component& c) { c.OnCollisionEnter(col); });
}

}  // namespace

// Turns the step's contacts into callbacks: trigger exits first, then trigger enters, then
// collision enters, each group in the order of creation ids. The end of a solid contact calls
// nothing. Payloads are indices into the backend's contact list.
void PhysicsModule::Dispatch() {
    const std::vector<ContactData>& contacts = backend_.Contacts();
    triggerPairs_.BeginStep();
    contactPairs_.BeginStep();
    for (size_t i = 0; i < contacts.size(); ++i) {
        const ContactData& c = contacts[i];
        (c.trigger ? triggerPairs_ : contactPairs_).Add(c.idA, c.idB, static_cast<int>(i));
    }
    triggerPairs_.EndStep();
    contactPairs_.EndStep();
    // Read every new contact's details before any callback runs: a callback may change a
    // body, and Bullet then drops the contacts those details are read from.
    for (const ColliderPair& p : contactPairs_.Began()) backend_.FillContactDetails(static_cast<size_t>(p.payload));

    // Pairs are resolved by id at the time of use, because an earlier callback may have disabled
    // or destroyed either collider. Such a pair is then dropped.
    auto live = [this](std::uint32_t id) -> Collider* {
        Collider* c = ColliderById(id);
        return c && c->Alive() && c->gameObject().Alive() ? c : nullptr;
    };
    for (const ColliderPair& p : triggerPairs_.Ended()) {
        Collider* a = live(p.a);
        Collider* b = live(p.b);
        if (!a || !b) continue;
        ForEachComponentOf(a->gameObject(), [&](Component& c) { c.OnTriggerExit(*b); });
        // Both are looked up again, since the callbacks on a's object may have removed either one.
        if ((a = live(p.a)) && (b = live(p.b)))
            ForEachComponentOf(b->gameObject(), [&](Component& c) { c.OnTriggerExit(*a); });
    }
    for (const ColliderPair& p : triggerPairs_.Began()) {
        Collider* a = live(p.a);
        Collider* b = live(p.b);
        if (!a || !b) continue;
        ForEachComponentOf(a->gameObject(), [&](Component& c) { c.OnTriggerEnter(*b); });
        if ((a = live(p.a)) && (b = live(p.b)))
            ForEachComponentOf(b->gameObject(), [&](Component& c) { c.OnTriggerEnter(*a); });
    }
    for (const ColliderPair& p : contactPairs_.Began()) {
        Collider* a = live(p.a);
        Collider* b = live(p.b);
        if (!a || !b) continue;
        // For a contact whose A has id 9 and B id 4, the pair is (4, 9), so `a` here is the
        // contact's B and gets the signs of that side.
        const ContactData& data = contacts[static_cast<size_t>(p.payload)];
        // The pair is keyed smaller id first; the contact knows which of them was its A.
        const bool aIsContactA = data.idA == p.a;
        SendCollision(*a, *b, data, aIsContactA);
        if ((a = live(p.a)) && (b = live(p.b))) SendCollision(*b, *a, data, !aIsContactA);
    }
}

void PhysicsModule::FixedStep(float dt) {
    const auto started = std::chrono::steady_clock::now();
    ++steps_;
    // A reparent alone waits for the step, as a layer changed does; a query between sees the
    // bodies as they were.
    if (!dirty_ && !syncing_) {
        if (HasLocalChanges() || world_.ParentChanges() != builtParentChanges_)
            SyncChanges();
        else if (HierarchyMoved())
            dirty_ = true;
    }
    Sync();
    FeedPoses();
    backend_.Step(dt);
    WriteBack();
    Dispatch();
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace lf
