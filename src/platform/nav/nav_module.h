#pragma once
// Navigation for a world: builds the navigation mesh when a scene loads, from the static
// colliders tagged "Ground" (no Rigidbody of their own or above them), for the agent of the
// scene's NavMeshSettings; and steps every NavMeshAgent once a frame after Update and routines.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/ref.h"
#include "platform/core/slot_table.h"
#include "platform/core/world_module.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/triangle_soup.h"

namespace lf {

class NavMeshAgent;
class World;

// An agent registered with a world's navigation: slot and generation (handle.h).
using NavAgentHandle = Handle<struct NavAgentTag>;

class NavModule : public WorldModule {
public:
    // The current world's navigation, or null when it has none.
    static NavModule* Get();
    // `world`'s navigation, added to it on first use.
    static NavModule& For(World& world);
    // Room for a level's agents up front: one leaving mid-fight allocates nothing.
    NavModule();

    NavMesh& Mesh() { return mesh_; }
    const NavMesh& Mesh() const { return mesh_; }
    const NavMeshStats& Stats() const { return mesh_.Stats(); }

    // Gathers the walkable geometry of `world`'s loaded scenes and builds the mesh. A scene
    // with no ground clears the mesh; a failed build is logged and leaves it empty.
    bool Rebuild(World& world);
    // The triangles the last Rebuild used.
    const TriangleSoup& Geometry() const { return geometry_; }
    // Appends the static colliders tagged "Ground" to `out` as world-space triangles
    // (nav_ground.cpp).
    static void GatherGround(const World& world, TriangleSoup& out);
    // The first NavMeshSettings of the loaded scenes, or the defaults.
    static NavMeshBuildSettings FindSettings(const World& world);

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading() override;
    void AfterRoutines(float dt) override;

    // Agents join while enabled and are stepped in the order they joined.
    int AgentCount() const { return agents_.Count(); }
    // The agent of `handle` (NavMeshAgent::Handle()); null when it has left. A stale handle,
    // whose slot another agent may hold by now, is reported and answers null.
    NavMeshAgent* Agent(NavAgentHandle handle) const;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Leave(NavAgentHandle handle);
    void KeepAgentsApart();

    NavMesh mesh_;
    TriangleSoup geometry_;
    mutable SlotTable<Ref<NavMeshAgent>, NavAgentTag> agents_{"Navigation", "agent"};
    std::vector<NavAgentHandle> order_;  // join order
    std::vector<Ref<NavMeshAgent>> stepping_;  // scratch: this frame's agents, in join order
};

}  // namespace lf
