/*
 * Exposes a sprite's name, colour and size to the reflector, and checks the name against the
 * atlas's shapes when the component starts.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/render/sprite_atlas.h"

namespace lf {

LF_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", sprite);
    r.Field("color", color);
    r.Field("size", size);
}

bool SpriteRenderer::IsKnownSprite(std::string_view name) {
    SpriteShape shape;
    return FindSpriteShape(name, shape);
}

void SpriteRenderer::Start() {
    // An unknown name only warns: `sprite` keeps its text and the component carries on.
    if (!IsKnownSprite(sprite))
        Log::Warning("SpriteRenderer on \"" + gameObject().name + "\": unknown sprite \"" + sprite +
                     "\" (known: " + SpriteShapeNames() + "); drawn as a square");
}

}  // namespace lf
