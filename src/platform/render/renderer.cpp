/*
 * Keeps the material slots usable whatever the list's length, both when recolouring and when
 * looking one up.
 */
#include "platform/render/renderer.h"

namespace lf {

LF_REGISTER_ABSTRACT(Renderer)

void Renderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("materials", materials);
    r.Field("castShadows", castShadows);
}

void Renderer::SetAllMaterials(const Material& material) {
    for (Material& slot : materials) slot = material;
    if (materials.empty()) materials.push_back(material);
}

const Material& Renderer::MaterialFor(int slot) const {
    // Static, so the returned reference outlives the call.
    static const Material kDefault{};
    if (materials.empty()) return kDefault;
    // Clamped at both ends: with two materials, slot -1 gives index 0 and slot 5 gives index 1.
    const size_t i = slot < 0 ? 0 : static_cast<size_t>(slot);
    return materials[i < materials.size() ? i : materials.size() - 1];
}

}  // namespace lf
