/*
 * Looks meshes up by exact shape and size, trying the last hit before a linear scan and generating
 * on a miss.
 */
#include "platform/render/mesh_cache.h"

namespace lf {

int MeshCache::Find(MeshKind kind, const Vec3& size) {
    auto same = [&](const Entry& e) { return e.kind == kind && e.size == size; };
    if (last_ >= 0 && same(entries_[static_cast<size_t>(last_)])) return last_;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (same(entries_[i])) return last_ = static_cast<int>(i);
    // Entries are only appended, so ids stay valid, but growth can move the entries and end
    // references obtained from Get.
    entries_.push_back({kind, size, GenerateMesh(kind, size)});
    return last_ = static_cast<int>(entries_.size() - 1);
}

}  // namespace lf
