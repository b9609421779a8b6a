#pragma once
// A triangle mesh. Static, it collides as the exact triangles; on a moving body, as their
// convex hull. Triangles are wound so cross(v1 - v0, v2 - v0) points out of the solid.
#include "platform/physics/collider.h"

namespace lf {

class MeshCollider : public Collider {
    LF_COMPONENT(MeshCollider, Collider)
public:
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    // Replaces the mesh. Indices come in threes; a bad index leaves the collider empty (logged).
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);

    void GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc Shape(const Vec3& scale) const override;
    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    bool Valid() const;
    void ReportIfInvalid() const;
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace lf
