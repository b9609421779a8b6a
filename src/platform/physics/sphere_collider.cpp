/*
 * A ball collider that works out its world radius from the stored radius and the transform's scale
 * at each call, for physics and triangle output alike.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/core/field_traits.h"
#include "platform/physics/world_triangles.h"

namespace lf {

LF_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", radius_, FieldRange::Above(0));
}

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

ShapeDesc SphereCollider::Shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeDesc::Kind::Sphere;
    const Vec3 a = glm::abs(scale);
    // Sign is dropped, so mirroring changes nothing: radius 0.5 under scale (1, -3, 2) gives 0.5 *
    // 3 = 1.5.
    s.radius = std::fabs(radius_) * std::max({a.x, a.y, a.z});
    return s;
}

void SphereCollider::GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    Vec3 p;
    Quat q;
    CenterPose(p, q);
    AppendSphereTriangles(p, Shape(transform().LossyScale()).radius, verts, indices);
}

}  // namespace lf
