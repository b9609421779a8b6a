#pragma once
// The walking of one agent over a NavMesh: a Detour path corridor from where it stands to its
// destination, and our own steering along the corridor's corners. Deterministic for a given
// frame time, so agents behave the same in every run; the NavMeshAgent component adds the
// object's transform on top.
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh_path.h"

namespace lf {

class NavMesh;

struct NavAgentParams {
    float speed = 3.5f;          // top speed, m/s
    float acceleration = 8.0f;   // m/s^2, both speeding up and braking
    float stoppingDistance = 0;  // arrives this far (along the path) short of the destination
    bool autoBraking = true;     // brake so as to stop at the stopping distance, not past it
};

class NavAgentMotion {
public:
    NavAgentMotion();
    ~NavAgentMotion();
    NavAgentMotion(const NavAgentMotion&) = delete;
    NavAgentMotion& operator=(const NavAgentMotion&) = delete;

    // Stands the agent at the mesh point nearest `position` (within the mesh's query extents).
    // False, and off the mesh, when there is none. Velocity is zeroed; a destination given
    // before is kept and its path planned again on the next step.
    bool Attach(const NavMesh& mesh, const Vec3& position);
    void Detach();
    bool IsOnMesh() const { return onMesh_; }
    // The mesh it stands on, or null; stale once the mesh is rebuilt (see NeedsAttach).
    const NavMesh* Mesh() const { return mesh_; }
    // True when off the mesh or the mesh was rebuilt since attaching.
    bool NeedsAttach() const;

    // Heads for the mesh point nearest `target`. False, keeping the old destination, when the
    // agent is off the mesh or no mesh lies near `target`. The path is planned on the next step.
    bool SetDestination(const Vec3& target);
    // Forgets the destination and path; the agent brakes to a halt.
    void ResetPath();

    // Plans a pending path, then steers and moves for `dt` seconds. `stopped` brakes the agent
    // to rest while keeping its path.
    void Step(float dt, const NavAgentParams& params, bool stopped);

    // Moves the agent by `offset` over the mesh surface (it slides along the mesh's edges),
    // keeping its velocity: how agents keep apart.
    void Nudge(const Vec3& offset);

    const Vec3& Position() const { return position_; }
    Vec3 Velocity() const { return velocity_; }
    // Where the steering wanted to go this step, at the speed it wanted.
    Vec3 DesiredVelocity() const { return desiredVelocity_; }
    const Vec3& Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }
    bool HasPath() const { return hasPath_; }
    bool PathPending() const { return pathPending_; }
    NavMeshPathStatus PathStatus() const { return pathStatus_; }
    // Along the path from the agent to its end; 0 with no path.
    float RemainingDistance() const { return remainingDistance_; }
    // The end of the planned path (the destination, or the nearest reachable point).
    Vec3 PathEnd() const;

private:
    struct Corridor;
    void Plan();
    void UpdateCorners();

    std::unique_ptr<Corridor> corridor_;
    const NavMesh* mesh_ = nullptr;
    std::uint32_t meshVersion_ = 0;
    bool onMesh_ = false;
    Vec3 position_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    Vec3 desiredVelocity_{0, 0, 0};
    Vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool pathPending_ = false;
    bool hasPath_ = false;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    float remainingDistance_ = 0;
    bool cornersCurrent_ = false;  // the corners and remaining distance are of the corridor as it is
};

}  // namespace lf
