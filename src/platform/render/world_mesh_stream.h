#pragma once
// Every mesh instance of a DrawList moved into world space: one vertex stream (positions, and
// beside them normals and material colours) and one index list in three runs: the opaque meshes, the see-through ones,
// and again the opaque ones that cast shadows. The GL renderer draws each run in one call, so the number of draws stays
// the same however many shapes, sizes and materials a level shows; the cost is a transform per vertex on the CPU (a
// level has about ten thousand), which the shadow pass needed anyway. Building reuses the lists' capacity: steady
// frames allocate nothing.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace lf {

class DrawList;
class MeshCache;

// What the lit pass reads beside the position (the shadow pass reads the position alone, so
// it has a tight stream of its own).
struct WorldSurface {
    Vec3 normal;  // the mesh's normal turned by the instance's matrix, not normalised
    Vec4 color;
};

struct IndexRun {
    size_t first = 0, count = 0;  // in indices
};

class WorldMeshStream {
public:
    void Build(const DrawList& list, const MeshCache& meshes);

    const std::vector<Vec3>& Positions() const { return positions_; }
    const std::vector<WorldSurface>& Surfaces() const { return surfaces_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    // Each run keeps the draw list's batch order, so equal depths resolve as they would
    // batch by batch.
    IndexRun Opaque() const { return opaque_; }
    IndexRun Transparent() const { return transparent_; }
    IndexRun Casters() const { return casters_; }

private:
    template <class Pick>
    IndexRun AddIndices(const DrawList& list, const MeshCache& meshes, Pick wanted);

    std::vector<Vec3> positions_;
    std::vector<WorldSurface> surfaces_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> batchFirstVertex_;
    IndexRun opaque_, transparent_, casters_;
};

}  // namespace lf
