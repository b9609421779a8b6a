#pragma once
// Generated meshes by shape and size, made once and kept for the program's life: every
// renderer of the same shape and size shares one mesh, which is what lets the renderer draw
// them together.
#include <vector>

#include "platform/render/mesh_data.h"

namespace lf {

// A box around a mesh in its own space: its centre and half its size on each axis.
struct MeshBounds {
    Vec3 centre{0};
    Vec3 halfExtent{0};
};

class MeshCache {
public:
    // The id of the mesh of `kind` at `size`, generating it the first time.
    int Find(MeshKind kind, const Vec3& size);
    const MeshData& Get(int id) const { return entries_[static_cast<size_t>(id)].data; }
    const MeshBounds& Bounds(int id) const { return entries_[static_cast<size_t>(id)].bounds; }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        MeshKind kind;
        Vec3 size;
        MeshData data;
        MeshBounds bounds;
    };
    std::vector<Entry> entries_;
    int last_ = -1;  // renderers come in runs of the same mesh
};

}  // namespace lf
