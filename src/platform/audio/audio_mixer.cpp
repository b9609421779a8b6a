/*
 * Works out how loud a mixer group is and lets code change volumes by an exposed name. SetFloat
 * and GetFloat search the mixer's object and then its descendants for the name; Gain multiplies a
 * group's volume with those of the groups above it.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(AudioMixer)
LF_REGISTER_COMPONENT(AudioMixerGroup)

float DecibelsToGain(float db) {
    if (!(db > kMixerFloorDb)) return 0;  // NaN as well
    // Every 20 dB is a factor of ten: between floor and ceiling, -20 gives 0.1.
    return std::pow(10.0f, std::min(db, kMixerCeilingDb) / 20.0f);
}

namespace {
// Depth first through the mixer's descendants; no allocation.
AudioMixerGroup* FindExposedBelow(const Transform& t, std::string_view name) {
    for (Transform* child : t.Children()) {
        const GameObject& o = child->gameObject();
        // Skips the object's whole subtree too.
        if (!o.Alive()) continue;
        if (auto* g = o.GetComponent<AudioMixerGroup>(); g && !g->exposedVolume.empty() && g->exposedVolume == name)
            return g;
        if (AudioMixerGroup* g = FindExposedBelow(*child, name)) return g;
    }
    return nullptr;
}
}  // namespace

AudioMixerGroup* AudioMixer::FindExposed(std::string_view name) const {
    if (auto* g = gameObject().GetComponent<AudioMixerGroup>(); g && g->exposedVolume == name && !name.empty()) return g;
    return FindExposedBelow(gameObject().transform(), name);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    AudioMixerGroup* g = FindExposed(name);
    if (!g || std::isnan(db)) return false;
    // The stored volume is clamped, so GetFloat may return a different value from the one passed
    // in.
    g->volume = std::clamp(db, kMixerFloorDb, kMixerCeilingDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
    const AudioMixerGroup* g = FindExposed(name);
    if (!g) return false;
    db = g->volume;
    return true;
}

void AudioMixerGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("volume", volume);
    r.Field("exposedVolume", exposedVolume);
}

AudioMixer* AudioMixerGroup::Mixer() const { return gameObject().GetComponentInParent<AudioMixer>(); }

AudioMixerGroup* AudioMixerGroup::Output() const {
    const Transform* parent = gameObject().transform().Parent();
    // Starts at the parent so that a group is not its own output.
    return parent ? parent->gameObject().GetComponentInParent<AudioMixerGroup>() : nullptr;
}

float AudioMixerGroup::Gain() const {
    float gain = 1;
    // Two nested groups with gains 0.5 and 0.5 give 0.25. The walk stops early once the product is
    // 0.
    for (const AudioMixerGroup* g = this; g && gain > 0; g = g->Output()) gain *= DecibelsToGain(g->volume);
    return gain;
}

}  // namespace lf
