/*
 * A capsule given by radius, height and the local axis it lies along, handed to the physics code
 * as a ShapeDesc or as world triangles.
 */
#pragma once
#include "platform/physics/collider.h"

namespace lf {

class CapsuleCollider : public Collider {
    LF_COMPONENT(CapsuleCollider, Collider)
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }  // end to end
    void SetHeight(float height);
    int Direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void SetDirection(int direction);

    void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc Shape(const Vec3& scale) const override;
    void Reflect(Reflector& r) override;

private:
    float radius_ = 0.5f;
    // With the default radius of 0.5, the two round caps take up 1 of these 2 units.
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace lf
