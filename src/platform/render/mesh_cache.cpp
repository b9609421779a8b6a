/*
 * Looks a mesh up by shape and exact size, generates it with its bounding box on a miss, and
 * returns its index in an append-only list as the id.
 */
#include "platform/render/mesh_cache.h"

#include <utility>

namespace lf {
namespace {

MeshBounds BoundsOf(const MeshData& mesh) {
    bool any = false;
    Vec3 lo{0}, hi{0};
    for (const MeshPart& part : mesh.parts)
        for (const MeshVertex& v : part.vertices) {
            lo = any ? glm::min(lo, v.position) : v.position;
            hi = any ? glm::max(hi, v.position) : v.position;
            any = true;
        }
    // A mesh without vertices gives a zero box at the origin.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

int MeshCache::Find(MeshKind kind, const Vec3& size) {
    auto same = [&](const Entry& e) { return e.kind == kind && e.size == size; };
    if (last_ >= 0 && same(entries_[static_cast<size_t>(last_)])) return last_;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (same(entries_[i])) return last_ = static_cast<int>(i);
    MeshData data = GenerateMesh(kind, size);
    // The bounds must be taken before the data is moved into the entry.
    const MeshBounds bounds = BoundsOf(data);
    entries_.push_back({kind, size, std::move(data), bounds});
    return last_ = static_cast<int>(entries_.size() - 1);
}

}  // namespace lf
