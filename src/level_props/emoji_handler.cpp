/*
 * Polls the space bar in Update and plays one randomly drawn effect together with its child
 * particle systems.
 */
#include "level_props/emoji_handler.h"

#include "platform/core/field_traits.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/particle_system.h"

namespace lf {

LF_REGISTER_COMPONENT(EmojiHandler)

void EmojiHandler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("emojis", emojis);
}

void EmojiHandler::Update() {
    // The empty test also guards the draw below, which needs at least one index.
    if (emojis.empty() || !Input::GetKeyDown(KeyCode::Space)) return;
    // The upper end is excluded: three effects give index 0, 1 or 2.
    ParticleSystem* effect = emojis[static_cast<size_t>(Random::Range(0, static_cast<int>(emojis.size())))].Get();
    if (!effect) return;
    // With its child effects, as one burst.
    std::vector<ParticleSystem*> parts;
    effect->gameObject().GetComponentsInChildren<ParticleSystem>(parts, false);
    for (ParticleSystem* part : parts) part->Play();
}

}  // namespace lf
