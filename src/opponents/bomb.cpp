/*
 * Runs a bomb whose armed state is read from its trigger collider instead of being stored. Awake
 * prepares a copy of the explosion and collects its particles and sounds, Update carries the armed
 * state over to the spark and the light, and Explode places and plays the copy. spent_ marks the
 * end: it keeps the bomb disarmed and tells OnDestroy to leave the effect alone.
 */
#include "opponents/bomb.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace lf {

LF_REGISTER_COMPONENT(Bomb)

void Bomb::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("explosionVFX", explosionVFX);
    r.Field("grabObject", grabObject);
    r.Field("mesh", mesh);
    r.Field("bombCollider", bombCollider);
    r.Field("grabObjectCollider", grabObjectCollider);
    r.Field("fuseSpark", fuseSpark);
    r.Field("armedLight", armedLight);
    r.Field("armedColor", armedColor);
    r.State("spent", spent_);
    r.State("effect", effect_);
}

void Bomb::Awake() {
    // The scene's own colour serves as the unlit one, so it has to be read before ShowArmed writes
    // to the material.
    if (const Renderer* light = armedLight.Get(); light && !light->materials.empty()) lightOff_ = light->materials[0].color;
    ShowArmed(false);
    // Made with the scene, in the frame that loads it, so the fight's frames build nothing.
    if (explosionVFX.Empty()) return;
    World* world = gameObject().GetWorld();
    GameObject* copy = world ? world->Instantiate(explosionVFX) : nullptr;
    if (!copy) return;
    effect_ = copy;
    std::vector<ParticleSystem*> particles;
    copy->GetComponentsInChildren(particles, true);
    for (ParticleSystem* p : particles) effectParticles_.emplace_back(p);
    std::vector<AudioSource*> sounds;
    copy->GetComponentsInChildren(sounds, true);
    for (AudioSource* s : sounds) effectSounds_.emplace_back(s);
}

bool Bomb::IsArmed() const {
    const Collider* trigger = bombCollider.Get();
    // Once spent, the bomb stays disarmed even if its collider is enabled again.
    return !spent_ && trigger && trigger->Enabled();
}

void Bomb::Update() {
    const bool armed = IsArmed();
    // Acts on a change alone, so the spark is not started anew in each armed frame.
    if (armed != shownArmed_) ShowArmed(armed);
    // Lit for the first half of a blink period: a kBlinkHz of 2 would give 0.25 s on and 0.25 s
    // off. The phase comes from the shared clock, so armed bombs blink in step.
    if (armed) SetLight(std::fmod(static_cast<float>(Time::Now()) * kBlinkHz, 1.0f) < 0.5f);
}

void Bomb::OnDestroy() {
    // An effect that never played goes with its bomb; one that played lives out its particles.
    if (!spent_)
        if (GameObject* copy = effect_.Get())
            if (World* world = copy->GetWorld()) world->Destroy(copy);
}

void Bomb::ShowArmed(bool armed) {
    shownArmed_ = armed;
    if (ParticleSystem* spark = fuseSpark.Get()) {
        if (armed) spark->Play();
        else spark->Stop();
    }
    SetLight(armed);
}

void Bomb::SetLight(bool lit) {
    // Recoloured rather than switched off and on: a blink changes nothing but a colour.
    Renderer* light = armedLight.Get();
    if (!light || light->materials.empty()) return;
    light->materials[0].color = lit ? armedColor : lightOff_;
}

void Bomb::Explode() {
    // Comes first so that IsArmed is false from here on, whatever the collider says.
    spent_ = true;
    // Puts out the spark and light at once instead of at the next Update.
    ShowArmed(false);
    if (GameObject* copy = effect_.Get()) {
        // Without a grabObject the copy plays wherever it already stands.
        if (const Transform* at = grabObject.Get()) copy->transform().SetPosition(at->Position());
        // Keeps the blast upright however the bomb has tumbled.
        copy->transform().SetRotation(math::Identity());
        for (const Ref<ParticleSystem>& ref : effectParticles_)
            if (ParticleSystem* p = ref.Get()) p->Play();
        // The blast sounds with the other effects, so the effects switch silences it too.
        const AudioManager* audio = AudioManager::Instance();
        for (const Ref<AudioSource>& ref : effectSounds_)
            if (AudioSource* s = ref.Get()) {
                // A source with its own output keeps it; the others are routed before Play so that
                // the sound starts on the mixer.
                if (!s->output && audio) s->output = audio->sfxMixer;
                s->Play();
            }
    }
    // The object itself remains, unseen and without these two colliders; destroying it is left to
    // others.
    if (MeshRenderer* m = mesh.Get()) m->SetEnabled(false);
    if (Collider* c = bombCollider.Get()) c->SetEnabled(false);
    if (Collider* c = grabObjectCollider.Get()) c->SetEnabled(false);
}

}  // namespace lf
