/*
 * Keeps a scene object and motion_, its point on the navigation mesh, in step with each other. In
 * a frame BeginStep follows the object if something else moved it and advances the motion, the
 * NavModule pushes agents apart, and EndStep writes the outcome to the transform. lastPosition_
 * holds where the agent last put or found the object, so a difference from it means an outside
 * move. SetDestination and Warp join the module on demand.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <cmath>

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/nav_steering.h"

namespace lf {

LF_REGISTER_COMPONENT(NavMeshAgent)

namespace {
// Closer than this to where the agent left it, the object counts as not moved by anyone else.
constexpr float kMovedElsewhere = 1e-4f;
}  // namespace

void NavMeshAgent::Reflect(Reflector& r) {
    r.Field("speed", speed, FieldRange::AtLeast(0));
    r.Field("acceleration", acceleration, FieldRange::AtLeast(0));
    r.Field("angularSpeed", angularSpeed, FieldRange::AtLeast(0));
    r.Field("stoppingDistance", stoppingDistance, FieldRange::AtLeast(0));
    r.Field("autoBraking", autoBraking);
    r.Field("radius", radius, FieldRange::Above(0));
    r.Field("height", height, FieldRange::Above(0));
    r.Field("baseOffset", baseOffset);
    r.Field("updateRotation", updateRotation);
    r.Field("isStopped", isStopped);
    shown_.destination = motion_.Destination();
    shown_.velocity = motion_.Velocity();
    shown_.remainingDistance = motion_.RemainingDistance();
    shown_.pathPending = motion_.PathPending();
    shown_.hasPath = motion_.HasPath();
    shown_.isOnNavMesh = !motion_.NeedsAttach();
    r.State("destination", shown_.destination);
    r.State("velocity", shown_.velocity);
    r.State("remainingDistance", shown_.remainingDistance);
    r.State("pathPending", shown_.pathPending);
    r.State("hasPath", shown_.hasPath);
    r.State("isOnNavMesh", shown_.isOnNavMesh);
}

NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.autoBraking = autoBraking;
    return p;
}

void NavMeshAgent::OnEnable() {
    // Makes the next EnsureAttached count the object as moved, so an agent enabled again attaches
    // afresh even where it stood before.
    hasLastPosition_ = false;
    attachTriedVersion_ = ~0u;
    if (NavModule* m = NavModule::Get()) m->Register(*this);
}

void NavMeshAgent::Update() {
    // A world that gained its navigation after this agent was enabled.
    if (!Joined() && !warnedNoModule_) {
        warnedNoModule_ = true;
        Log::Warning("NavMeshAgent on '" + gameObject().name + "': the world has no NavModule, the agent stays put");
    }
}

void NavMeshAgent::OnDisable() {
    if (module_) module_->Unregister(*this);
    motion_.ResetPath();
    motion_.Detach();
}

void NavMeshAgent::OnDestroy() {
    if (module_) module_->Unregister(*this);
}

// Version and position are recorded before the attempt, so a failed one is not repeated until the
// object moves or the mesh changes. The search starts baseOffset below the pivot: an object at y =
// 3 with baseOffset 1 looks around y = 2.
bool NavMeshAgent::AttachAt(const Vec3& objectPosition) {
    if (!module_) return false;
    const NavMesh& mesh = module_->Mesh();
    attachTriedVersion_ = mesh.Version();
    lastPosition_ = objectPosition;
    hasLastPosition_ = true;
    return motion_.Attach(mesh, objectPosition - math::Up * baseOffset);
}

bool NavMeshAgent::Joined() {
    if (!module_)
        if (NavModule* m = NavModule::Get()) m->Register(*this);
    return module_ != nullptr;
}

bool NavMeshAgent::EnsureAttached() {
    if (!Joined()) return false;
    const Vec3 here = transform().Position();
    const bool moved = !hasLastPosition_ || glm::length(here - lastPosition_) > kMovedElsewhere;
    // Off the mesh, it tries again only when moved or given a new mesh.
    if (moved || (motion_.NeedsAttach() && attachTriedVersion_ != module_->Mesh().Version())) AttachAt(here);
    return !motion_.NeedsAttach();
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!IsActiveAndEnabled() || !EnsureAttached()) return false;
    return motion_.SetDestination(target);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!IsActiveAndEnabled() || !Joined()) return false;
    Vec3 onMesh;
    // Checked before Attach, so a position with no mesh near returns with the motion untouched.
    if (!module_->Mesh().NearestPoint(position, onMesh)) return false;
    if (!motion_.Attach(module_->Mesh(), position)) return false;
    const Vec3 placed = motion_.Position() + math::Up * baseOffset;
    transform().SetPosition(placed);
    // Recorded so that the next EnsureAttached does not take the warp for an outside move and
    // attach again.
    lastPosition_ = transform().Position();
    hasLastPosition_ = true;
    return true;
}

void NavMeshAgent::ResetPath() { motion_.ResetPath(); }

// Both speeds must be exactly zero: an agent still braking, or wanting to set off, counts as
// walking and can be pushed by KeepAgentsApart.
bool NavMeshAgent::Resting() const {
    return glm::length(motion_.Velocity()) == 0 && glm::length(motion_.DesiredVelocity()) == 0;
}

void NavMeshAgent::BeginStep(NavModule& module, float dt) {
    if (&module != module_) return;
    if (!EnsureAttached()) return;
    // Taken after any re-attach, so the jump to the nearest mesh point does not count as walking
    // in EndStep and a resting agent leaves its object where it was put.
    stepStart_ = motion_.Position();
    motion_.Step(dt, Params(), isStopped);
}

void NavMeshAgent::EndStep(float dt) {
    if (motion_.NeedsAttach()) return;
    Transform& t = transform();
    const Vec3 placed = motion_.Position() + math::Up * baseOffset;
    // Only a walking agent (or one pushed aside) moves the object, so a resting agent never
    // fights whatever else moves it.
    if (motion_.Position() != stepStart_) {
        t.SetPosition(placed);
        lastPosition_ = t.Position();
    }
    const Vec3 want = motion_.DesiredVelocity();
    // Without a horizontal direction YawOf would answer 0 and swing the object toward +Z.
    if (updateRotation && dt > 0 && (want.x != 0 || want.z != 0)) {
        const Vec3 forward = t.Forward();
        const float current = nav::YawOf(forward);
        // At 120 degrees/s and dt 0.02 the limit is 2.4 degrees: from 170 toward -170 the shortest
        // turn is +20, so the result is 172.4.
        const float turned = nav::TurnTowards(current, nav::YawOf(want), std::max(0.0f, angularSpeed) * dt);
        // Only the change in yaw is applied, about the world's up axis, so the object keeps its
        // tilt.
        if (turned != current) t.SetRotation(math::AngleAxis(turned - current, math::Up) * t.Rotation());
    }
}

}  // namespace lf
