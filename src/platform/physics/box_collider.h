/*
 * Declares a box-shaped collider whose one piece of state is its unscaled size; the scale comes in
 * through Shape's argument or the transform.
 */
#pragma once
#include "platform/physics/collider.h"

namespace lf {

class BoxCollider : public Collider {
    LF_COMPONENT(BoxCollider, Collider)
public:
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);

    void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc Shape(const Vec3& scale) const override;
    void Reflect(Reflector& r) override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace lf
