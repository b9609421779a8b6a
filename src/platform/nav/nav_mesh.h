#pragma once
// A navigation mesh built from a triangle soup with Recast, queried with Detour. One tile covers
// the whole level: our arenas are small and are built once when their scene loads.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/nav/nav_mesh_build_settings.h"
#include "platform/nav/nav_mesh_hit.h"
#include "platform/nav/nav_mesh_path.h"

namespace lf {

namespace nav {
struct DetourMesh;
}

struct NavMeshStats {
    int polygonCount = 0;
    int vertexCount = 0;
    int triangleCount = 0;   // input triangles
    int flippedTriangles = 0;  // input triangles that faced down and were turned over
    int gridWidth = 0, gridHeight = 0;  // voxels
    float cellSize = 0, cellHeight = 0;
    float buildMs = 0;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from world-space triangles (three indices each), replacing any previous mesh.
    // Either winding is accepted. On bad input or nothing walkable, the mesh is left empty and
    // the failure says why. The phases are in nav_mesh.cpp: check the input, lay out the voxel
    // grid, voxelise, build regions, build polygons, make the Detour tile.
    Result<> Build(std::span<const Vec3> vertices, std::span<const int> indices, const NavMeshBuildSettings& settings);
    void Clear();

    bool Empty() const;
    const NavMeshStats& Stats() const { return stats_; }
    const NavMeshBuildSettings& Settings() const { return settings_; }
    // Changes on every Build and Clear, so agents know to re-attach.
    std::uint32_t Version() const { return version_; }

    // The mesh point nearest `point` within `maxDistance` (straight line). False, `hit` cleared,
    // when there is none.
    bool SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit) const;
    // Fills `path` (cleared first) with the corners from the mesh point nearest `from` to the
    // one nearest `to`. False (status PathInvalid, no corners) when either end is off the mesh;
    // a partial path is returned (true, PathPartial) when `to` cannot be reached.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path) const;
    // Walks a straight line over the mesh from `from` toward `to`. True when a mesh edge stops it
    // first (`hit` is where, with the edge's normal); false when it gets through (`hit.position`
    // is the end point) or `from` is off the mesh.
    bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const;

    // The mesh point nearest `point` within QueryExtents(); false when there is none.
    bool NearestPoint(const Vec3& point, Vec3& out) const;
    // How far around a point a path end or an agent is looked for on the mesh.
    Vec3 QueryExtents() const;

    // Detour's own mesh, for the navigation sources only (detour_mesh.h).
    const nav::DetourMesh* DetourInternal() const { return detour_.get(); }

private:
    std::unique_ptr<nav::DetourMesh> detour_;
    NavMeshBuildSettings settings_;
    NavMeshStats stats_;
    std::uint32_t version_ = 0;
};

}  // namespace lf
