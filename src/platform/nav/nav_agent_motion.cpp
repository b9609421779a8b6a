/*
 * Walks one agent over a navigation mesh inside a Detour path corridor. Attach puts it on the
 * nearest polygon; SetDestination only records a target, and the next Step plans the path, steers
 * for the first corner, moves through the corridor and measures the velocity from the ground
 * covered. Planning and moving both lead to UpdateCorners, which refreshes the corners and
 * remaining distance that the following Step steers by. Polygon refs mean something only in the
 * mesh build they came from, so stepping, nudging and setting a destination check NeedsAttach
 * first.
 */
#include "platform/nav/nav_agent_motion.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>

#include "platform/nav/detour_mesh.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_steering.h"

namespace lf {

using nav::Ptr;
using nav::ToVec3;

namespace {
constexpr int kMaxPath = 256;     // polygons in a corridor; an arena path is a few dozen
constexpr int kMaxCorners = 32;   // corners looked ahead for the remaining distance
constexpr float kArrived = 1e-3f; // metres short of the stopping point that count as there
}  // namespace

// Everything Detour keeps for one agent, allocated once when it first attaches.
struct NavAgentMotion::Corridor {
    dtPathCorridor corridor;
    bool initialised = false;
    dtPolyRef targetRef = 0;
    // Filled by findPath and handed to the corridor in Plan; scratch space at other times.
    std::array<dtPolyRef, kMaxPath> path{};
    std::array<float, kMaxCorners * 3> corners{};
    std::array<unsigned char, kMaxCorners> flags{};
    std::array<dtPolyRef, kMaxCorners> refs{};
    int cornerCount = 0;
    bool endInSight = true;  // the last corner found is the path's end

    Vec3 Corner(int i) const { return ToVec3(&corners[static_cast<size_t>(i) * 3]); }
};

NavAgentMotion::NavAgentMotion() : corridor_(std::make_unique<Corridor>()) {}
NavAgentMotion::~NavAgentMotion() = default;

bool NavAgentMotion::NeedsAttach() const {
    // The null test must come before the calls through mesh_. The version test catches a mesh
    // rebuilt at the same address, whose old polygon refs no longer apply.
    return !onMesh_ || !mesh_ || mesh_->Version() != meshVersion_ || mesh_->Empty();
}

bool NavAgentMotion::Attach(const NavMesh& mesh, const Vec3& position) {
    // Compared before the next two lines overwrite what it compares with.
    const bool sameMesh = mesh_ == &mesh && meshVersion_ == mesh.Version();
    mesh_ = &mesh;
    meshVersion_ = mesh.Version();
    onMesh_ = false;
    velocity_ = desiredVelocity_ = Vec3(0);
    hasPath_ = false;
    pathPending_ = false;
    corridor_->cornerCount = 0;
    cornersCurrent_ = false;
    const nav::DetourMesh* d = mesh.DetourInternal();
    if (mesh.Empty() || !d) return false;

    Corridor& c = *corridor_;
    // The corridor's buffer is allocated once and reused by later attachments.
    if (!c.initialised) c.initialised = c.corridor.init(kMaxPath);
    if (!c.initialised) return false;
    dtPolyRef ref = 0;
    Vec3 point;
    if (!d->FindNearest(position, mesh.QueryExtents(), ref, point)) return false;
    c.corridor.reset(ref, Ptr(point));
    position_ = point;
    onMesh_ = true;

    if (hasDestination_) {
        // Poly refs of another mesh mean nothing here: find the destination again.
        if (!sameMesh) {
            Vec3 target;
            // If the new mesh has nothing near the old destination, the destination is dropped and
            // no path is planned.
            hasDestination_ = d->FindNearest(destination_, mesh.QueryExtents(), c.targetRef, target);
            if (hasDestination_) destination_ = target;
        }
        pathPending_ = hasDestination_;
    }
    if (!hasDestination_) remainingDistance_ = 0;
    return true;
}

void NavAgentMotion::Detach() {
    onMesh_ = false;
    // With no mesh remembered, the next Attach counts as a change of mesh and looks a kept
    // destination up again.
    mesh_ = nullptr;
    velocity_ = desiredVelocity_ = Vec3(0);
    hasPath_ = pathPending_ = false;
    corridor_->cornerCount = 0;
    cornersCurrent_ = false;
}

bool NavAgentMotion::SetDestination(const Vec3& target) {
    if (NeedsAttach()) return false;
    dtPolyRef ref = 0;
    Vec3 point;
    if (!mesh_->DetourInternal()->FindNearest(target, mesh_->QueryExtents(), ref, point)) return false;
    corridor_->targetRef = ref;
    destination_ = point;
    hasDestination_ = true;
    // An earlier path stays in the corridor, and HasPath may still be true, until Step plans the
    // new one.
    pathPending_ = true;
    return true;
}

void NavAgentMotion::ResetPath() {
    hasDestination_ = hasPath_ = pathPending_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    remainingDistance_ = 0;
    corridor_->cornerCount = 0;
    cornersCurrent_ = false;
    // The corridor shrinks to the polygon underfoot, so the agent can still move while it brakes.
    // Off the mesh it may not have been initialised, so it is left alone.
    if (onMesh_) corridor_->corridor.reset(corridor_->corridor.getFirstPoly(), Ptr(position_));
}

Vec3 NavAgentMotion::PathEnd() const {
    return hasPath_ ? ToVec3(corridor_->corridor.getTarget()) : position_;
}

void NavAgentMotion::Plan() {
    // Cleared before the search, so a destination that cannot be reached is tried once and not on
    // every step.
    pathPending_ = false;
    if (!hasDestination_) return;
    Corridor& c = *corridor_;
    const nav::DetourMesh& d = *mesh_->DetourInternal();
    const dtPolyRef start = c.corridor.getFirstPoly();
    int n = 0;
    const dtStatus status = d.query->findPath(start, c.targetRef, Ptr(position_), Ptr(destination_), &d.filter,
                                              c.path.data(), &n, kMaxPath);
    if (dtStatusFailed(status) || n == 0) {
        hasPath_ = false;
        pathStatus_ = NavMeshPathStatus::PathInvalid;
        c.corridor.reset(start, Ptr(position_));
        UpdateCorners();
        return;
    }
    Vec3 end = destination_;
    // Detour returns the way to the closest polygon it reached when the target is cut off. If the
    // path ends on C while the target lies on F, the end becomes the point of C nearest the
    // destination.
    const bool partial = c.path[static_cast<size_t>(n - 1)] != c.targetRef;
    if (partial) d.query->closestPointOnPoly(c.path[static_cast<size_t>(n - 1)], Ptr(destination_), Ptr(end), nullptr);
    c.corridor.setCorridor(Ptr(end), c.path.data(), n);
    hasPath_ = true;
    pathStatus_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    UpdateCorners();
}

void NavAgentMotion::UpdateCorners() {
    Corridor& c = *corridor_;
    if (!hasPath_) {
        c.cornerCount = 0;
        c.endInSight = true;
        remainingDistance_ = 0;
        cornersCurrent_ = true;
        return;
    }
    const nav::DetourMesh& d = *mesh_->DetourInternal();
    c.cornerCount = c.corridor.findCorners(c.corners.data(), c.flags.data(), c.refs.data(), kMaxCorners, d.query,
                                           &d.filter);
    // Sums the legs from the agent through the corners: one 3 m away and another 4 m beyond it
    // give 7. When the corners run out before the end, the rest is counted as a straight line.
    float remaining = 0;
    Vec3 from = position_;
    for (int i = 0; i < c.cornerCount; ++i) {
        const Vec3 corner = c.Corner(i);
        remaining += glm::length(corner - from);
        from = corner;
    }
    c.endInSight = c.cornerCount == 0 || (c.flags[static_cast<size_t>(c.cornerCount - 1)] & DT_STRAIGHTPATH_END);
    // Detour drops an end closer than a centimetre; the last centimetre still counts here, so
    // arriving is decided by our own threshold.
    if (!c.endInSight || c.cornerCount == 0) remaining += glm::length(ToVec3(c.corridor.getTarget()) - from);
    remainingDistance_ = remaining;
    cornersCurrent_ = true;
}

void NavAgentMotion::Step(float dt, const NavAgentParams& p, bool stopped) {
    if (NeedsAttach()) {
        onMesh_ = false;
        velocity_ = desiredVelocity_ = Vec3(0);
        return;
    }
    // Written this way round to turn away NaN too; a zero dt would also divide by zero in the
    // velocity below.
    if (!(dt > 0)) return;
    if (pathPending_) Plan();

    Corridor& c = *corridor_;
    const float acceleration = std::max(0.0f, p.acceleration);
    // Read after Plan, which renews the remaining distance. It goes negative inside the stopping
    // distance: 1 m left with a stopping distance of 2 gives -1.
    const float leftToStop = remainingDistance_ - std::max(0.0f, p.stoppingDistance);
    const bool onLastLeg = c.cornerCount <= 1 && c.endInSight;

    Vec3 desired(0);
    if (hasPath_ && !stopped && leftToStop > kArrived) {
        const Vec3 next = c.cornerCount > 0 ? c.Corner(0) : ToVec3(c.corridor.getTarget());
        Vec3 to = next - position_;
        // Steering is horizontal only; the height comes from the mesh when the corridor moves.
        to.y = 0;
        const float len = glm::length(to);
        if (len > 1e-6f) {
            float speed = std::max(0.0f, p.speed);
            if (p.autoBraking) speed = std::min(speed, nav::BrakingSpeed(leftToStop, acceleration));
            desired = to * (speed / len);
        }
    }
    desiredVelocity_ = desired;

    // The velocity may change by acceleration * dt, which is 0.16 m/s at 8 m/s² and 0.02 s. Its
    // vertical component, picked up on slopes, is left out.
    const Vec3 steer = nav::MoveTowards(Vec3(velocity_.x, 0, velocity_.z), desired, acceleration * dt);
    Vec3 move = steer * dt;
    // The last step of a braked approach lands on the stopping point instead of passing it.
    if (p.autoBraking && hasPath_ && onLastLeg) {
        const float len = glm::length(move);
        const float room = std::max(0.0f, leftToStop);
        // A move of 0.10 m with 0.04 m of room is scaled by 0.4. With no room left the move
        // becomes zero.
        if (len > room) move *= room / len;
    }

    const Vec3 before = position_;
    if (glm::length(move) > 0) {
        const nav::DetourMesh& d = *mesh_->DetourInternal();
        const Vec3 wanted = position_ + move;
        if (c.corridor.movePosition(Ptr(wanted), d.query, &d.filter)) position_ = ToVec3(c.corridor.getPos());
        cornersCurrent_ = false;
    }
    // Taken from the real displacement, so an agent held back by an edge accelerates again from
    // its true speed.
    velocity_ = (position_ - before) / dt;
    // A resting agent's corridor is as it was: its corners too.
    if (!cornersCurrent_) UpdateCorners();
}

void NavAgentMotion::Nudge(const Vec3& offset) {
    if (NeedsAttach() || !(glm::length(offset) > 0)) return;
    const nav::DetourMesh& d = *mesh_->DetourInternal();
    const Vec3 wanted = position_ + offset;
    if (corridor_->corridor.movePosition(Ptr(wanted), d.query, &d.filter)) position_ = ToVec3(corridor_->corridor.getPos());
    // The corners are measured from the agent's position, so they are renewed before the next Step
    // steers by them.
    UpdateCorners();
}

}  // namespace lf
