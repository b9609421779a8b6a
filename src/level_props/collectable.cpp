/*
 * Turns the player's first entry into the trigger into a reward. The entry is checked by tag and
 * flag, then the whip, sound, burst and HUD text are each served only if their owner exists, and
 * the pickup is destroyed last.
 */
#include "level_props/collectable.h"

#include "audio/audio_manager.h"
#include "combat/player_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "ui/ui_manager.h"

namespace lf {

LF_REGISTER_COMPONENT(Collectable)

void Collectable::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("isHitted", isHitted);
    r.Field("collectEffect", collectEffect);
    r.Field("takenText", takenText);
}

void Collectable::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || isHitted) return;
    isHitted = true;
    if (PlayerController* player = PlayerController::Instance()) player->IncreaseWhipLength();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->collectGem);
    ReleaseEffect();
    if (UIManager* hud = UIManager::Instance(); hud && !takenText.empty())
        hud->ShowFloatingText(transform().Position() + Vec3(0, kTextHeight, 0), takenText);
    gameObject().GetWorld()->Destroy(&gameObject());
}

void Collectable::ReleaseEffect() {
    ParticleSystem* effect = collectEffect.Get();
    if (!effect) return;
    GameObject& burst = effect->gameObject();
    // A burst parented under the pickup would be destroyed along with it, so it is detached first
    // and then gets its own delayed destruction.
    if (burst.transform().IsChildOf(&transform())) burst.transform().SetParent(nullptr, true);
    effect->Play();
    gameObject().GetWorld()->Destroy(&burst, kEffectLifetime);
}

}  // namespace lf
