/*
 * Works in two passes over the same batches: Build writes the vertices of each instance and notes
 * where every batch begins, then AddIndices runs once per index run and shifts the mesh indices by
 * those starts. Both passes must walk batches and instances in the same order, or indices would
 * point into another shape's vertices.
 */
#include "platform/render/world_mesh_stream.h"

#include "platform/render/draw_list.h"
#include "platform/render/mesh_cache.h"

namespace lf {

template <class Pick>
IndexRun WorldMeshStream::AddIndices(const DrawList& list, const MeshCache& meshes, Pick wanted) {
    IndexRun run{indices_.size(), 0};
    const std::vector<MeshBatch>& batches = list.Batches();
    for (size_t b = 0; b < batches.size(); ++b) {
        const MeshBatch& batch = batches[b];
        if (batch.instances.empty() || !wanted(batch)) continue;
        const MeshPart& part = meshes.Get(batch.mesh).parts[static_cast<size_t>(batch.part)];
        const auto stride = static_cast<std::uint32_t>(part.vertices.size());
        // Each instance has its own copy of the part's vertices. With a batch starting at 100 and
        // 24 vertices per part, index 5 becomes 105 for the first instance and 129 for the second.
        std::uint32_t base = batchFirstVertex_[b];
        for (size_t i = 0; i < batch.instances.size(); ++i, base += stride)
            for (const std::uint16_t index : part.indices) indices_.push_back(base + index);
    }
    run.count = indices_.size() - run.first;
    return run;
}

void WorldMeshStream::Build(const DrawList& list, const MeshCache& meshes) {
    positions_.clear();
    surfaces_.clear();
    indices_.clear();
    batchFirstVertex_.clear();
    for (const MeshBatch& batch : list.Batches()) {
        // Recorded for empty batches too, because AddIndices looks starts up by batch number.
        batchFirstVertex_.push_back(static_cast<std::uint32_t>(positions_.size()));
        if (batch.instances.empty()) continue;
        const MeshPart& part = meshes.Get(batch.mesh).parts[static_cast<size_t>(batch.part)];
        for (const MeshInstance& instance : batch.instances) {
            const Mat4& m = instance.model;
            // The 3x3 part drops the translation, which must not move normals.
            const glm::mat3 turn(m);
            for (const MeshVertex& v : part.vertices) {
                positions_.push_back(Vec3(m * Vec4(v.position, 1)));
                surfaces_.push_back({turn * v.normal, instance.color});
            }
        }
    }
    opaque_ = AddIndices(list, meshes, [](const MeshBatch& b) { return !b.transparent; });
    transparent_ = AddIndices(list, meshes, [](const MeshBatch& b) { return b.transparent; });
    casters_ = AddIndices(list, meshes, [](const MeshBatch& b) { return b.castShadows && !b.transparent; });
}

}  // namespace lf
