/*
 * Recolours the player's materials in place: an outfit paints two slots of the body, a whip paints
 * its line and the materials of its pieces.
 */
#include "shop/player_look.h"

#include "platform/core/field_traits.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace lf {

LF_REGISTER_COMPONENT(PlayerLook)

void PlayerLook::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("body", body);
    r.Field("shirtSlot", shirtSlot, FieldRange::AtLeast(0));
    r.Field("trousersSlot", trousersSlot, FieldRange::AtLeast(0));
    r.Field("whipLine", whipLine);
    r.Field("whipPieces", whipPieces);
}

namespace {
void Paint(Renderer& renderer, int slot, const Color& color) {
    // A slot past the end is skipped: a body with two materials has slots 0 and 1, so slot 2
    // paints nothing.
    if (slot < static_cast<int>(renderer.materials.size())) renderer.materials[static_cast<size_t>(slot)].color = color;
}
}  // namespace

void PlayerLook::WearOutfit(const Color& shirt, const Color& trousers) {
    SkinnedMeshRenderer* renderer = body.Get();
    if (!renderer) return;
    Paint(*renderer, shirtSlot, shirt);
    Paint(*renderer, trousersSlot, trousers);
}

void PlayerLook::WearWhip(const Color& whip) {
    // The line and the pieces are independent, so a missing line still leaves the pieces to be
    // painted.
    if (LineRenderer* line = whipLine.Get()) line->color = whip;
    for (const Ref<Renderer>& piece : whipPieces)
        if (Renderer* r = piece.Get())
            for (Material& m : r->materials) m.color = whip;
}

}  // namespace lf
