#pragma once
// Detour's side of a NavMesh, for the navigation sources only (Detour headers stay out of the
// public headers so game code never sees them).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/math.h"

namespace lf::nav {

struct DetourMesh {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;  // every area, every polygon
    float walkableClimb = 0;

    // The mesh point nearest `centre` (straight-line distance) among the polygons touching the box
    // `centre` +- `halfExtents`. False when no polygon touches it.
    bool FindNearest(const Vec3& centre, const Vec3& halfExtents, dtPolyRef& ref, Vec3& point) const;
};

// Detour reads a Vec3 as three floats, and arrays of them as packed triples.
static_assert(sizeof(Vec3) == 3 * sizeof(float));
inline const float* Ptr(const Vec3& v) { return &v.x; }
inline float* Ptr(Vec3& v) { return &v.x; }
inline Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace lf::nav
