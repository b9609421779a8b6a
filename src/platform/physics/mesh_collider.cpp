/*
 * Holds a triangle mesh as vertices and indices and hands it out as a shape for physics bodies and
 * as triangles in world space. Both outputs check the mesh first, so a bad one yields no geometry,
 * while Awake and SetMesh log it.
 */
#include "platform/physics/mesh_collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/world_triangles.h"

namespace lf {

LF_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("vertices", vertices_);
    r.Field("indices", indices_, FieldRange::AtLeast(0));
}

// An empty mesh passes: zero is a multiple of three and no index is out of range.
bool MeshCollider::Valid() const {
    if (indices_.size() % 3 != 0) return false;
    for (int i : indices_)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) return false;
    return true;
}

void MeshCollider::Awake() {
    Collider::Awake();
    ReportIfInvalid();
}

void MeshCollider::ReportIfInvalid() const {
    if (!Valid())
        Log::Error("MeshCollider on '" + gameObject().name + "': indices must come in threes and name existing "
                   "vertices; the collider stays empty");
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ReportIfInvalid();
    ShapeChanged();
}

ShapeDesc MeshCollider::Shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeDesc::Kind::Mesh;
    if (!Valid()) return s;  // empty: builds as nothing
    s.vertices.reserve(vertices_.size());
    // Only the scale is worked into the vertices; the centre offset reaches the body as the
    // position of its part.
    for (const Vec3& v : vertices_) s.vertices.push_back(v * scale);
    s.indices = indices_;
    return s;
}

void MeshCollider::GetWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    if (!Valid()) return;
    // The centre is applied before the object's matrix, so it turns and scales with the object.
    AppendMeshTriangles(glm::translate(transform().LocalToWorld(), Center()), vertices_, indices_, verts, indices);
}

}  // namespace lf
