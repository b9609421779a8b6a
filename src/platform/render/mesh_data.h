#pragma once
// Triangles of a generated mesh, in parts that take material slots in order. Each triangle is
// wound so that cross(b - a, c - a) points out of the surface (view_math.h says how that faces
// the viewer).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_kind.h"

namespace lf {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshPart {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct MeshData {
    std::vector<MeshPart> parts;
};

// The mesh of `kind` at full extent `size` (centred on the origin, except a plane, which lies in
// y = 0 facing up). Sizes are baked in, so capsules keep round ends at any proportion.
MeshData GenerateMesh(MeshKind kind, const Vec3& size);

}  // namespace lf
