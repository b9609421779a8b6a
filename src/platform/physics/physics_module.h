#pragma once
// Owns the Bullet world of one lf::World and keeps it in step with the physics components:
// bodies are built lazily (at the next step or query) for components enabled before or after
// the module was added; before each fixed step kinematic bodies, triggers on bodies and moved
// static colliders take their transforms' poses; after it dynamic bodies write theirs back,
// and trigger and contact callbacks go out, ordered by collider creation ids.
//
// Add it once per world: world.AddModule<PhysicsModule>(world).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/transform.h"
#include "platform/core/world_module.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/pair_tracker.h"

namespace lf {

class CharacterMover;
class Collider;
class GameObject;
class ConfigurableJoint;
class Joint;
class Rigidbody;
class Transform;
class World;
struct BodySlot;

class PhysicsModule : public WorldModule {
public:
    // Reads the collision table from the world's project file (assets/project.json).
    explicit PhysicsModule(World& world);
    ~PhysicsModule() override;

    static PhysicsModule* Of(const World* world);
    static PhysicsModule* Current();  // of World::Current()

    // The settings of this world's physics; another world has its own.
    Vec3 Gravity() const { return backend_.Gravity(); }
    void SetGravity(const Vec3& gravity) { backend_.SetGravity(gravity); }  // takes effect at once
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // The Bullet world itself, for the physics components, tests and benchmarks: game code
    // goes through the components and Physics instead.
    BulletWorld& BackendInternal() { return backend_; }
    const BulletWorld& BackendInternal() const { return backend_; }
    const LayerMatrix& Layers() const { return backend_.Layers(); }
    void SetLayerMatrix(const LayerMatrix& layers);

    void FixedStep(float dt) override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnParentChanged(GameObject& object) override;
    // A level's bodies are built with it, in the frame that loads it, not by its first step.
    void OnSceneLoaded(Scene& scene) override;
    // Refuses bodies piled on one another (starting_overlaps.h).
    Result<> CheckNewScene(std::span<const std::unique_ptr<GameObject>> objects) const override;

    // Builds and updates bodies for components that changed (cheap when nothing did).
    void Sync();
    // Sync, then every mover moved since it was last fed (set by its transform, carried by a
    // parent) takes its place: a query sees movers where they are now, not at the last step.
    void SyncForQuery();
    void MarkDirty() { dirty_ = true; }
    // Where the frame's time lies between the last two steps (0..1), for interpolation.
    float InterpolationAlpha() const;
    // For rendering: the pose of an object whose Rigidbody interpolates, between its last two
    // steps at the frame's time; none for any other object.
    std::optional<Pose> InterpolatedPose(const GameObject& object) const;
    // The switched-on collider of a creation id; null for one switched off or gone.
    Collider* ColliderById(std::uint32_t id) const;
    // The backend body of a Rigidbody, or of a collider that has one of its own (a static
    // collider, a trigger, a mover; out of the world while the collider is switched off);
    // kNoBody when there is none (yet).
    // The switched-on colliders whose bodies touch the sphere, once each, in creation order
    // (`out` is cleared first). Sync for the query is the caller's.
    void OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter, std::vector<Collider*>& out);
    BodyHandle BodyOf(const Rigidbody& rb) const;
    BodyHandle BodyOf(const Collider& c) const;
    std::int64_t StepCount() const { return steps_; }
    // Wall-clock seconds spent in FixedStep since the module was made, callbacks included: what
    // a benchmark sets against the bare Bullet step of the same bodies.
    double StepSecondsInternal() const { return stepSeconds_; }
    // How many times every body of the world was gone over since the module was made.
    std::int64_t RebuildCountInternal() const { return rebuilds_; }
    // The bodies in the order the steps go over them (parents first), for tests.
    const std::vector<Rigidbody*>& BodyOrderInternal() const { return bodies_; }

private:
    // The components join and leave as they are enabled and disabled.
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class CharacterMover;
    void Register(Collider& c);
    void Unregister(Collider& c);  // switched off: parked
    // A collider switched off, or off from the start, keeps (or gets, at the next rebuild) its
    // own body out of the world; Register brings that body back. Release is for its end.
    void Park(Collider& c);
    void Release(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Joint& j);
    void Unregister(Joint& j);
    // A mover's capsule takes its new place at once, so other movers' sweeps see it.
    void FeedMover(CharacterMover& c);

    void Rebuild();
    // What changes often in play is synced where it changed, with the very calls to Bullet a
    // whole rebuild would make, in the same order, instead of walking every body of the world:
    //  - a character mover switched off or on whose body is kept (a character going limp or
    //    standing up): its own body and the character groups of the colliders on and under it;
    //  - a collider resized (a reach that grows): its own body, or the body it is a part of;
    //  - bodies, colliders and joints gone (a character destroyed): the bodies that lost a part;
    //  - an object moved to another parent with its colliders on the same bodies (a character
    //    leaving the roster): the order of bodies by depth, and the groups of its colliders.
    // Anything else (a reparent that moves a collider onto another body, a body or collider
    // switched on, a collider left without its body) rebuilds it all.
    // Onto a list of what changed, for the next sync; without room kept (or with a rebuild due
    // anyway) the next sync rebuilds.
    template <class T>
    void NoteLocal(std::vector<T*>& list, T* item) {
        if (!dirty_ && list.size() < list.capacity())
            list.push_back(item);
        else
            dirty_ = true;
    }
    void NoteSwitched(Collider& c);
    void NoteReshaped(Collider& c);
    void NoteReparted(Rigidbody& rb);
    bool HasLocalChanges() const {
        return !switchedMovers_.empty() || !reshaped_.empty() || !reparted_.empty() || !orphans_.empty() ||
               !parkedBare_.empty() || stepBodiesHoled_;
    }
    void SyncChanges();
    // Takes in the objects moved to other parents; false when a whole rebuild must.
    bool TakeReparents(bool& reordered);
    bool TakeReparented(GameObject& o, bool& reordered);
    void SortBodiesByDepth();                   // parents before children, stable
    void MovePlace(const GameObject& o);        // its built places take its present parent
    bool GatherRegrouped(GameObject& o);        // false when the scratch list is full
    bool Regroupable(const Collider& c) const;  // only its character group may have changed
    // Into the per-step list and the built places: a mover switched on since the rebuild.
    void ListSwitchedOn(Collider& c);
    void DropLocalChanges();
    // Whether a registered collider is on `o` or under it (whose group a mover there decides).
    static bool AnyRegisteredUnder(const GameObject& o);
    void RestorePlace(const GameObject& o);
    void ForgetPlace(const GameObject& o);
    void CompactStepColliders();
    // A body gone since the lists were made leaves a hole in them; the lists are made anew when
    // a body below rode on it or the holes are half the list.
    void MendStepBodies();
    void BuildBody(Rigidbody& rb);
    void DestroyBody(Rigidbody& rb);
    void BuildOwnBody(Collider& c);
    void BuildParkedBodies();
    bool GetsParkedBody(const Collider& c) const;  // off, with no body yet: whether the level gives it one
    void BringBack(Collider& c);
    void DestroyOwnBody(Collider& c);
    void DestroyJointsOf(const Rigidbody& rb);
    void BuildJoint(Joint& j);
    // A built body as the per-step passes walk it, parents before children: what the feed and
    // the write-back need, side by side, so a step walks one array instead of going from each
    // body's component to its object, its transform and its backend slot.
    struct StepBody {
        Rigidbody* rb = nullptr;
        Transform* transform = nullptr;
        BodySlot* slot = nullptr;
        int parent = -1;     // the entry of the body on the parent object
        int ancestor = -1;   // the entry of the nearest body above, the parent's or further up
        bool moved = false;  // written in this write-back, itself or through a body above
        // World pose of this phase (fed or written), so children need not walk up.
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    // A collider with a body of its own (static, a trigger or a mover), for the feed.
    struct StepCollider {
        Collider* collider = nullptr;
        Transform* transform = nullptr;
        BodySlot* slot = nullptr;
        bool mover = false;
        bool attached = false;
    };
    // An object with a body or collider on it, with its parent and layer as built: a step
    // compares these to know whether the hierarchy moved under the bodies.
    struct BuiltPlace {
        GameObject* object = nullptr;
        const Transform* parent = nullptr;
        int layer = 0;
        bool gone = false;  // its one physics component, a mover, switched off since the rebuild
    };
    // After every rebuild, and when the backend made or destroyed a body behind our back.
    void BuildStepLists();
    void FeedPoses();
    void WriteBack();
    void Dispatch();
    bool HierarchyMoved() const;
    void PoseOf(StepBody& body, Vec3& position, Quat& rotation);
    void WritePose(StepBody& body, const Vec3& position, const Quat& rotation);
    void PartsOf(const Rigidbody& rb, std::vector<BodyPart>& parts) const;  // cleared first
    static void DetachFrom(Rigidbody& rb, Collider& c);
    std::uint32_t CharacterGroupOf(const GameObject& o) const;

    World& world_;
    BulletWorld backend_;
    PairTracker triggerPairs_;
    PairTracker contactPairs_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;  // parents before children once built
    std::vector<Joint*> joints_;
    std::vector<Collider*> parked_;        // switched off, their bodies (if any) out of the world
    std::vector<CharacterMover*> movers_;  // the colliders that are movers, as of the last rebuild
    std::vector<BodyPart> partsScratch_;   // of BuildBody
    std::vector<std::uint32_t> idsScratch_;
    std::vector<std::uint32_t> overlapIds_;  // of OverlapSphere
    std::unordered_map<std::uint32_t, Collider*> byId_;
    std::vector<CharacterMover*> switchedMovers_;  // since the last sync; may repeat one
    std::vector<Collider*> reshaped_;              // registered, resized since the last sync; may repeat
    std::vector<Rigidbody*> reparted_;             // registered, lost a part since the last sync; may repeat
    std::vector<Collider*> orphans_;               // registered, their body gone since the last sync
    std::vector<Collider*> parkedBare_;            // switched off without a body since the last sync
    std::vector<GameObject*> reparented_;          // since the last sync, one per change; may repeat
    std::vector<Collider*> regrouped_;             // of SyncChanges
    std::vector<Rigidbody*> rebodied_;             // of SyncChanges
    std::uint64_t nextRegistration_ = 0;
    std::uint64_t builtParentChanges_ = ~std::uint64_t{0};  // the world's count as of the last rebuild
    bool queriesHitTriggers_ = true;
    bool dirty_ = true;
    bool syncing_ = false;
    std::int64_t steps_ = 0;
    double stepSeconds_ = 0;
    std::int64_t rebuilds_ = 0;
    std::vector<StepBody> stepBodies_;  // an entry whose body is gone has none
    int deadStepBodies_ = 0;
    bool stepBodiesHoled_ = false;             // a body gone since the holes were last looked at
    std::vector<StepCollider> stepColliders_;  // an entry whose mover was switched off has no collider
    int deadStepColliders_ = 0;
    std::vector<BuiltPlace> builtPlaces_;                // one per object, in no particular order
    std::uint64_t stepListVersion_ = ~std::uint64_t{0};  // the backend's body list they were made from
};

}  // namespace lf
