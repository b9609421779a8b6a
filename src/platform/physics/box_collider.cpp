/*
 * Holds a box size, turns it into the scaled shape description for physics, and emits the same box
 * as world-space triangles.
 */
#include "platform/physics/box_collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/field_traits.h"
#include "platform/physics/world_triangles.h"

namespace lf {

LF_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("size", size_, FieldRange::AtLeast(0));
}

void BoxCollider::SetSize(const Vec3& size) {
    // An unchanged size returns early, so ShapeChanged runs only for a real change.
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

ShapeDesc BoxCollider::Shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeDesc::Kind::Box;
    // A mirrored scale must not give negative extents: size 2 at scale -3 becomes 3.
    s.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

void BoxCollider::GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    const Mat4 m = glm::translate(transform().LocalToWorld(), Center());
    AppendBoxTriangles(m, size_ * 0.5f, verts, indices);
}

}  // namespace lf
