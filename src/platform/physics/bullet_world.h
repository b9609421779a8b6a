#pragma once
// The Bullet dynamics world behind our physics, through a small API of handles and plain
// data (no Bullet type appears here, so only our .cpp files see Bullet). It steps at the
// fixed rate it is given, keeps the poses of the last two steps for interpolation, lists the
// contacts of each step by collider id, and catches bodies gone wrong where they arise.
//
// Handles carry a generation: a handle used after its body or joint was destroyed is caught
// (an assertion in debug builds, a logged no-op naming the object in release), even once a
// newcomer has taken its slot. The body calls live in bullet_world.cpp, the joints in
// bullet_joints.cpp, the step in bullet_step.cpp and the queries in bullet_queries.cpp.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/body_desc.h"
#include "platform/physics/collide_and_slide.h"
#include "platform/physics/joint_desc.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/pose_guard.h"

namespace lf {

class BareBulletWorld;
struct BodySlot;

// Two colliders touching (or overlapping, when either is a trigger) after a step.
struct ContactData {
    static constexpr int kMaxPoints = 4;
    std::uint32_t idA = 0, idB = 0;  // collider ids
    BodyHandle bodyA = kNoBody, bodyB = kNoBody;
    bool trigger = false;
    // Read by BulletWorld::FillContactDetails (pointCount stays 0 until then):
    int pointCount = 0;
    Vec3 points[kMaxPoints];
    float separations[kMaxPoints] = {};
    Vec3 normal{0, 1, 0};          // on B, pointing toward A
    Vec3 relativeVelocity{0};      // of A against B at the first point, as the step began
    const void* source = nullptr;  // where the details are read from, until the next step
};

struct RayHitData {
    std::uint32_t id = 0;  // collider id
    BodyHandle body = kNoBody;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

struct QueryFilter {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    std::uint32_t ignoreGroup = 0;  // bodies of this character group are not seen
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetGravity(const Vec3& g);
    Vec3 Gravity() const;
    void SetLayerMatrix(const LayerMatrix& matrix);
    const LayerMatrix& Layers() const { return layers_; }
    void SetPoseLimits(const PoseLimits& limits) { limits_ = limits; }

    // Bodies. A handle stays valid until DestroyBody; every call below reports a stale one.
    BodyHandle CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyHandle body);
    // Whether `body` names a live body (never reported: this is the question to ask).
    bool IsValid(BodyHandle body) const;
    // Gives the body new parts (a collider was added, removed or resized); a resize that keeps
    // every part's kind keeps the shape and allocates nothing.
    void SetParts(BodyHandle body, const std::vector<BodyPart>& parts);
    void SetMotion(BodyHandle body, MotionType motion, float mass);
    MotionType Motion(BodyHandle body) const;
    void SetMass(BodyHandle body, float mass);
    void SetLayer(BodyHandle body, int layer);
    void SetTrigger(BodyHandle body, bool trigger);
    // The character whose mover ignores this body (0: none), as when a mover leaves or comes back.
    void SetCharacterGroup(BodyHandle body, std::uint32_t group);
    // A body out of the simulation keeps its handle but touches nothing.
    void SetInWorld(BodyHandle body, bool inWorld);
    bool InWorld(BodyHandle body) const;
    void SetDamping(BodyHandle body, float linear, float angular);
    void SetUseGravity(BodyHandle body, bool useGravity);
    void SetFactors(BodyHandle body, const Vec3& linear, const Vec3& angular);
    // Teleports (any body); velocities are kept.
    void SetPose(BodyHandle body, const Vec3& position, const Quat& rotation);
    // Feeds a kinematic or moved static body its new pose before a step: the step derives
    // its velocity from the move, and it stays awake.
    void MovePose(BodyHandle body, const Vec3& position, const Quat& rotation);
    // Of a body gone or never made: the origin, unturned.
    Pose GetPose(BodyHandle body) const;
    // Between the last two steps: alpha 0 is the step before, 1 the last one.
    Pose GetInterpolatedPose(BodyHandle body, float alpha) const;
    // What the last step left in a body, in one look-up: its velocities and, when `pose` is
    // given, its pose (the physics module's write-back after every step).
    void ReadStepResult(BodyHandle body, Vec3& linear, Vec3& angular, Pose* pose) const;
    Vec3 LinearVelocity(BodyHandle body) const;
    Vec3 AngularVelocity(BodyHandle body) const;
    void SetLinearVelocity(BodyHandle body, const Vec3& v);
    void SetAngularVelocity(BodyHandle body, const Vec3& w);
    void ApplyForce(BodyHandle body, const Vec3& force);
    void ApplyImpulse(BodyHandle body, const Vec3& impulse);
    void ApplyTorque(BodyHandle body, const Vec3& torque);
    void ApplyTorqueImpulse(BodyHandle body, const Vec3& impulse);
    // Angular acceleration to torque, through the body's inertia.
    Vec3 InertiaTimes(BodyHandle body, const Vec3& angular) const;
    void WakeUp(BodyHandle body);
    bool IsSleeping(BodyHandle body) const;
    float Mass(BodyHandle body) const;
    int BodyCount() const { return liveBodies_; }

    // For the physics module's per-step passes, which keep each moving body's slot beside its
    // transform instead of looking the handle up three times a step. A slot stays put until its
    // body is destroyed; BodyListVersion changes whenever a body is made or destroyed, so a
    // kept list knows when to resolve its slots again.
    BodySlot* SlotInternal(BodyHandle body) const;  // null for a stale handle (not reported)
    std::uint64_t BodyListVersion() const { return bodyListVersion_; }
    void SetPoseInternal(BodySlot& s, const Vec3& position, const Quat& rotation);
    void MovePoseInternal(BodySlot& s, const Vec3& position, const Quat& rotation);
    // Right after Step (the write-back): a dynamic body's pose is the one the step's fault
    // check read, not read again.
    void ReadStepResultInternal(const BodySlot& s, Vec3& linear, Vec3& angular, Pose* pose) const;
    int BodiesInSimulation() const;
    // The pairs of bodies whose boxes meet, as the broadphase keeps them.
    int PairCountInternal() const;

    // Joints. A joint dies with either of its bodies; its handle then stays valid (doing
    // nothing) until DestroyJoint frees it.
    JointHandle CreateJoint(const JointDesc& desc);
    void DestroyJoint(JointHandle joint);
    void SetJointDrive(JointHandle joint, const Quat& targetRotation, float spring, float damper, float maxForce);
    // The body's rotation relative to its rest pose, in the joint's frame.
    Quat JointRotation(JointHandle joint) const;
    int JointCount() const { return liveJoints_; }
    bool IsValid(JointHandle joint) const;

    // One fixed step of dt seconds; fills Contacts() and Faults().
    void Step(float dt);
    // Whether a step hands the solver each island's joints in one walk of the sorted list (the
    // default) or by Bullet's own scan of the whole list per island: the same results either
    // way, for tests and benchmarks to compare.
    void SetIslandWalkInternal(bool on);
    // Whether a step passes by the pairs whose boxes are apart and that hold no points (the
    // default) or runs the narrowphase on every pair the broadphase keeps, as Bullet does.
    void SetNarrowphaseGateInternal(bool on);
    const std::vector<ContactData>& Contacts() const { return contacts_; }
    // Points, normal and impact speed of Contacts()[index] (only ids are gathered by Step).
    void FillContactDetails(size_t index);
    struct Fault {
        BodyHandle body;
        PoseFault fault;  // None: reset for sharing the step (a joint, a contact) with one that went wrong
    };
    // Bodies reset by the last step (they are already back at their last good pose).
    const std::vector<Fault>& Faults() const { return faults_; }

    // Queries, through the broadphase. OverlapSphere fills `ids` (cleared first) with the
    // colliders touching the sphere, in no particular order.
    void OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                       std::vector<std::uint32_t>& ids) const;
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                 RayHitData& hit) const;
    // Sweeps a capsule (centre to centre) against solid bodies the layer meets, skipping the
    // bodies of `ignoreGroup` and surfaces the motion leaves.
    bool SweepCapsule(float radius, float height, const Vec3& from, const Vec3& to, int layer,
                      std::uint32_t ignoreGroup, SweepHit& hit) const;
    // How far a capsule at `centre` must move to stop overlapping solid bodies (zero if free).
    Vec3 CapsulePenetration(float radius, float height, const Vec3& centre, int layer, std::uint32_t ignoreGroup) const;

    // A mover's several tests of one move walk the broadphase once: GatherNearCapsule lists in
    // `near` (cleared first) the solid bodies the layer meets, none of `ignoreGroup`, whose
    // broadphase boxes meet the box of the capsule at `centre` grown by `reach`; the calls
    // "Among" them give the answers of the whole-world calls for any capsule within that box.
    // The list holds while nothing moves, arrives or leaves: gather again after a pose, a step
    // or a body made or switched.
    void GatherNearCapsule(float radius, float height, const Vec3& centre, float reach, int layer,
                           std::uint32_t ignoreGroup, std::vector<BodyHandle>& near) const;
    bool SweepCapsuleAmong(std::span<const BodyHandle> near, float radius, float height, const Vec3& from,
                           const Vec3& to, SweepHit& hit) const;
    Vec3 CapsulePenetrationAmong(std::span<const BodyHandle> near, float radius, float height,
                                 const Vec3& centre) const;

    struct Impl;

private:
    friend class BareBulletWorld;  // copies the bodies and joints (bullet_bare_world.cpp)
    // The phases of Step, in order (bullet_step.cpp).
    void CapDriveForces();
    void RecordVelocities(bool kinematicOnly);
    void CatchFaults();
    void ResetFaulted();
    void KeepPoses();
    void ReportFaults() const;
    void GatherContacts();

    std::unique_ptr<Impl> impl_;
    LayerMatrix layers_;
    PoseLimits limits_;
    std::vector<ContactData> contacts_;
    std::vector<Fault> faults_;
    std::vector<int> faultIslands_;
    int liveBodies_ = 0;
    std::uint64_t bodyListVersion_ = 0;
    std::uint64_t stepCount_ = 0;
    int liveJoints_ = 0;
};

}  // namespace lf
