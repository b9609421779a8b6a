#pragma once
// A navigation agent: walks its object over the scene's navigation mesh to a destination.
//
// The NavModule steps every agent once a frame, after Update and the routines, so a destination
// set in Update is planned and walked the same frame. An agent moves its transform only while it
// walks; when something else moved the object (physics, a tween, a script) it re-attaches where
// the object now stands, or stays off the mesh (inert) when no mesh is near.
#include "platform/core/component.h"
#include "platform/nav/nav_agent_motion.h"
#include "platform/nav/nav_module.h"

namespace lf {


class NavMeshAgent : public Component {
    LF_COMPONENT(NavMeshAgent, Component)
public:
    // Scene data.
    float speed = 3.5f;          // top speed, m/s
    float acceleration = 8.0f;   // m/s^2, speeding up and braking
    float angularSpeed = 120.0f; // turning rate toward the walking direction, degrees/s
    float stoppingDistance = 0;  // comes to rest this far (along the path) short of the destination
    bool autoBraking = true;     // brakes so as to rest at the stopping distance, not past it
    float radius = 0.5f;         // agents keep this far apart (centre to edge)
    float height = 2.0f;         // agents whose heights overlap keep apart
    float baseOffset = 0;        // the object's pivot stands this high above the mesh
    bool updateRotation = true;  // turns the object toward where it walks
    // Brakes to rest and stays there, keeping the path; clearing it walks on.
    bool isStopped = false;

    // Heads for the mesh point nearest `target`. False, keeping the old destination, when the
    // agent is not on a mesh or no mesh lies near `target`. The path is planned at this frame's
    // agent step, and pathPending() is true until then.
    bool SetDestination(const Vec3& target);
    // Moves the object to the mesh point nearest `position`, at rest; the destination is kept
    // and planned again. False when no mesh lies near `position` (the object does not move).
    bool Warp(const Vec3& position);
    // Forgets destination and path; the agent brakes to rest.
    void ResetPath();

    Vec3 destination() const { return motion_.HasDestination() ? motion_.Destination() : transform().Position(); }
    Vec3 velocity() const { return motion_.Velocity(); }
    Vec3 desiredVelocity() const { return motion_.DesiredVelocity(); }
    // Along the path to its end; 0 before any destination.
    float remainingDistance() const { return motion_.RemainingDistance(); }
    bool pathPending() const { return motion_.PathPending(); }
    bool hasPath() const { return motion_.HasPath(); }
    NavMeshPathStatus pathStatus() const { return motion_.PathStatus(); }
    bool isOnNavMesh() const { return !motion_.NeedsAttach(); }
    // The agent's point on the mesh (the object stands baseOffset above it).
    Vec3 nextPosition() const { return motion_.Position(); }
    // Its place in the world's navigation while enabled (NavModule::Agent); null otherwise.
    NavAgentHandle Handle() const { return handle_; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavModule;
    // The module's frame: Begin (follow the transform, plan, steer, move), agents kept apart,
    // then End (the transform follows the agent).
    void BeginStep(NavModule& module, float dt);
    void EndStep(float dt);
    bool Joined();  // registered with the world's NavModule, joining it if need be
    bool EnsureAttached();
    bool AttachAt(const Vec3& objectPosition);
    NavAgentParams Params() const;
    bool Resting() const;

    NavAgentMotion motion_;
    NavModule* module_ = nullptr;  // registered with
    NavAgentHandle handle_;
    Vec3 lastPosition_{0, 0, 0};   // the object's position as the agent last left it
    bool hasLastPosition_ = false;
    Vec3 stepStart_{0, 0, 0};      // the agent's mesh point when this frame's step began
    unsigned attachTriedVersion_ = ~0u;
    bool warnedNoModule_ = false;
    // What the scene dump shows, copied from the motion when reflected.
    struct Shown {
        Vec3 destination{0, 0, 0}, velocity{0, 0, 0};
        float remainingDistance = 0;
        bool pathPending = false, hasPath = false, isOnNavMesh = false;
    } shown_;
};

}  // namespace lf
