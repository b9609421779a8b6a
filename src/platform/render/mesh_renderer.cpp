#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lf {

LF_REGISTER_COMPONENT(MeshRenderer)
LF_REGISTER_COMPONENT(SkinnedMeshRenderer)

void MeshRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("mesh", mesh);
    r.Field("size", size);
    r.Field("offset", offset);
    r.Field("rotation", rotation);
    r.Field("materials", materials);
    r.Field("castShadows", castShadows);
}

void MeshRenderer::SetAllMaterials(const Material& material) {
    for (Material& slot : materials) slot = material;
    if (materials.empty()) materials.push_back(material);
}

const Material& MeshRenderer::MaterialFor(int part) const {
    static const Material kDefault{};
    if (materials.empty()) return kDefault;
    const size_t i = part < 0 ? 0 : static_cast<size_t>(part);
    return materials[i < materials.size() ? i : materials.size() - 1];
}

Mat4 MeshRenderer::LocalMeshMatrix() const {
    return glm::translate(Mat4(1), offset) * glm::mat4_cast(glm::normalize(rotation));
}

}  // namespace lf
