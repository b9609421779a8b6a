#include "platform/render/sprite_renderer.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"

namespace lf {

LF_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", sprite);
    r.Field("color", color);
    r.Field("size", size);
}

bool SpriteRenderer::IsKnownSprite(std::string_view name) {
    return name == "Circle" || name == "Ring" || name == "Foot" || name == "Square";
}

void SpriteRenderer::Start() {
    if (!IsKnownSprite(sprite))
        Log::Warning("SpriteRenderer on \"" + gameObject().name + "\": unknown sprite \"" + sprite +
                     "\" (known: Circle, Ring, Foot, Square); drawn as a square");
}

}  // namespace lf
