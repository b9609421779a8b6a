#pragma once
// Navigation for a world: builds the navigation mesh when a scene loads, from the static
// colliders tagged "Ground" (no Rigidbody of their own or above them), for the agent of the
// scene's NavMeshSettings; and steps every NavMeshAgent once a frame after Update and routines.
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/world_module.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/triangle_soup.h"

namespace lf {

class NavMeshAgent;
class World;

class NavModule : public WorldModule {
public:
    // The current world's navigation, or null when it has none.
    static NavModule* Get();
    // `world`'s navigation, added to it on first use.
    static NavModule& For(World& world);

    NavMesh& Mesh() { return mesh_; }
    const NavMesh& Mesh() const { return mesh_; }
    const NavMeshStats& Stats() const { return mesh_.Stats(); }

    // Gathers the walkable geometry of `world`'s loaded scenes and builds the mesh. A scene
    // with no ground clears the mesh; a failed build is logged and leaves it empty.
    bool Rebuild(World& world);
    // The triangles the last Rebuild used.
    const TriangleSoup& Geometry() const { return geometry_; }
    // The static colliders tagged "Ground" as world-space triangles (nav_ground.cpp).
    static void GatherGround(const World& world, TriangleSoup& out);
    // The first NavMeshSettings of the loaded scenes, or the defaults.
    static NavMeshBuildSettings FindSettings(const World& world);

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading() override;
    void AfterRoutines(float dt) override;

    // Agents join while enabled; they are stepped in the order they joined.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    const std::vector<Ref<NavMeshAgent>>& Agents() const { return agents_; }

private:
    void KeepAgentsApart();

    NavMesh mesh_;
    TriangleSoup geometry_;
    std::vector<Ref<NavMeshAgent>> agents_;
};

}  // namespace lf
