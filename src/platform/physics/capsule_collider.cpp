/*
 * Describes a capsule by radius, height and axis, and scales it into a ShapeDesc. The setters call
 * ShapeChanged only when a value really changes, and GetWorldTriangles builds on the same Shape,
 * so its triangles have the same size.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/core/field_traits.h"
#include "platform/physics/world_triangles.h"

namespace lf {

LF_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", radius_, FieldRange::Above(0));
    r.Field("height", height_, FieldRange::AtLeast(0));
    r.Field("direction", direction_, FieldRange::Between(0, 2));
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Clamped before the comparison, so 5 on a capsule already set to 2 is no change.
    direction = std::clamp(direction, 0, 2);
    if (direction == direction_) return;
    direction_ = direction;
    ShapeChanged();
}

ShapeDesc CapsuleCollider::Shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeDesc::Kind::Capsule;
    s.direction = std::clamp(direction_, 0, 2);
    const Vec3 a = glm::abs(scale);
    // The axis scales the height; the larger of the other two scales the radius.
    const float along = a[s.direction];
    const float across = std::max(a[(s.direction + 1) % 3], a[(s.direction + 2) % 3]);
    s.radius = std::fabs(radius_) * across;
    // The height includes both caps, so it cannot be less than twice the radius. Radius 0.5 and
    // height 2 along y at scale (1, 1, 3) give radius 1.5 and height 3: a sphere.
    s.height = std::max(std::fabs(height_) * along, 2 * s.radius);
    return s;
}

void CapsuleCollider::GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    Vec3 p;
    Quat q;
    CenterPose(p, q);
    const ShapeDesc s = Shape(transform().LossyScale());
    AppendCapsuleTriangles(p, q, s.radius, s.height, s.direction, verts, indices);
}

}  // namespace lf
