/*
 * Resolves a slot number to a material and its tinted colour, whatever the length of the slot
 * list.
 */
#include "platform/render/renderer.h"

#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_ABSTRACT(Renderer)

void Renderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("materials", materials);
    r.Field("castShadows", castShadows);
    r.State("tint", tint);
}

void Renderer::SetAllMaterials(const Material& material) {
    for (Material& slot : materials) slot = material;
    if (materials.empty()) materials.push_back(material);
}

const Material& Renderer::MaterialFor(int slot) const {
    // Static because the caller receives a reference that must outlive this call.
    static const Material kDefault{};
    if (materials.empty()) return kDefault;
    const size_t i = slot < 0 ? 0 : static_cast<size_t>(slot);
    return materials[i < materials.size() ? i : materials.size() - 1];
}

Color Renderer::DrawnColor(int slot) const {
    const Color& c = MaterialFor(slot).color;
    const float k = math::Clamp01(tint.a);
    if (k <= 0) return c;
    // Blends towards the tint but keeps the material's own alpha: red 0.2 under tint red 1 at
    // alpha 0.5 gives 0.6.
    return {c.r + (tint.r - c.r) * k, c.g + (tint.g - c.g) * k, c.b + (tint.b - c.b) * k, c.a};
}

}  // namespace lf
