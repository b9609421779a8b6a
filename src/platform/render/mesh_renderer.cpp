/*
 * Exposes the mesh's shape and placement to reflection and builds its matrix within the object.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lf {

LF_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("mesh", mesh);
    r.Field("size", size);
    r.Field("offset", offset);
    r.Field("rotation", rotation);
}

Mat4 MeshRenderer::LocalMeshMatrix() const {
    // A vertex is rotated first and then offset; normalising keeps a quaternion that is not unit
    // length from distorting the mesh.
    return glm::translate(Mat4(1), offset) * glm::mat4_cast(glm::normalize(rotation));
}

}  // namespace lf
