#pragma once
// What every mesh-drawing component has: flat-coloured material slots and whether it casts a
// shadow. A mesh made of several parts takes one slot per part; a part without a slot of its
// own uses the last slot.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace lf {

class Renderer : public Component {
    LF_COMPONENT(Renderer, Component)
public:
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    // A colour laid over every slot, by its alpha (0: none, 1: the tint alone): a flash or a
    // glow that leaves the materials as they are. Not scene data; the game sets it as it plays.
    Color tint{1, 1, 1, 0};

    // Puts `material` into every slot: how a knocked-out character is recoloured at once.
    void SetAllMaterials(const Material& material);
    // The material of slot `slot` (the last slot when there are fewer); a default grey when the
    // list is empty.
    const Material& MaterialFor(int slot) const;
    // The colour slot `slot` is drawn in: its material's, under the tint.
    Color DrawnColor(int slot) const;

    void Reflect(Reflector& r) override;
};

}  // namespace lf
