#pragma once
#include "platform/physics/collider.h"

namespace lf {

class SphereCollider : public Collider {
    LF_COMPONENT(SphereCollider, Collider)
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    // A sphere stays round: the largest scale axis scales the radius.
    ShapeDesc Shape(const Vec3& scale) const override;
    void Reflect(Reflector& r) override;

private:
    float radius_ = 0.5f;
};

}  // namespace lf
