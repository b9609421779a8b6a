#pragma once
// What a look changes on the player: its shirt and trousers slots, the whip line and the whip's
// rolled-up pieces. The shop's looks recolour them through here.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class LineRenderer;
class Renderer;
class SkinnedMeshRenderer;

class PlayerLook : public Component {
    LF_COMPONENT(PlayerLook, Component)
public:
    Ref<SkinnedMeshRenderer> body;
    int shirtSlot = 1;
    int trousersSlot = 2;
    Ref<LineRenderer> whipLine;
    std::vector<Ref<Renderer>> whipPieces;  // carried and wound about the waist

    void Reflect(Reflector& r) override;

    void WearOutfit(const Color& shirt, const Color& trousers);
    void WearWhip(const Color& whip);
};

}  // namespace lf
