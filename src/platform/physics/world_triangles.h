#pragma once
// Surfaces of primitive shapes as world-space triangles, for the navigation build and debug
// drawing. Winding: the normal of v0, v1, v2 taken as cross(v1 - v0, v2 - v0) points out of
// the solid. (In our left-handed world that is the face seen clockwise from outside; the
// navigation build settles what Recast wants from this one convention.)
#include <vector>

#include "platform/core/math.h"

namespace lf {

// `toWorld` places the shape's centre; sizes are in world units.
void AppendBoxTriangles(const Mat4& toWorld, const Vec3& halfExtents, std::vector<Vec3>& verts, std::vector<int>& indices);
void AppendSphereTriangles(const Vec3& centre, float radius, std::vector<Vec3>& verts, std::vector<int>& indices);
void AppendCapsuleTriangles(const Vec3& centre, const Quat& rotation, float radius, float height, int direction,
                            std::vector<Vec3>& verts, std::vector<int>& indices);
// Triangles of a mesh, wound as given; a mirroring transform flips them so they keep facing out.
void AppendMeshTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& meshIndices,
                         std::vector<Vec3>& verts, std::vector<int>& indices);

}  // namespace lf
