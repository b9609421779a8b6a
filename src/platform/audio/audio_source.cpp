/*
 * Turns started clips into samples. Play and PlayOneShot only fill a voice, the main one or one of
 * a fixed set of one-shots, and tell the audio module; sound comes later, when the module calls
 * MixInto_ or Advance_. Both run the voices through MixVoice, which moves their positions, and
 * empty those whose clip has ended. A null clip marks a free voice, and OnEnable must have
 * registered the source before anything can start.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_fields.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace lf {

LF_REGISTER_COMPONENT(AudioSource)

void AudioSource::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("clip", clip);
    r.Field("output", output);
    r.Field("volume", volume, FieldRange::Fraction());
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.State("isPlaying", isPlaying_);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
}

// Registers before playing, because Play refuses while registered_ is false.
void AudioSource::OnEnable() {
    if (World* world = gameObject().GetWorld()) {
        AudioModule::For(*world).Register_(this);
        registered_ = true;
    }
    if (playOnAwake && clip) Play();
}

// Clears registered_, so an OnDestroy that follows has nothing left to unregister.
void AudioSource::OnDisable() {
    Stop();
    if (registered_)
        if (World* world = gameObject().GetWorld()) AudioModule::For(*world).Unregister_(this);
    registered_ = false;
}

void AudioSource::OnDestroy() {
    if (registered_)
        if (World* world = gameObject().GetWorld()) AudioModule::For(*world).Unregister_(this);
    registered_ = false;
}

bool AudioSource::CanPlay() {
    if (registered_) return true;
    if (!warned_) {
        warned_ = true;
        Log::Warning("AudioSource on \"" + gameObject().name + "\" cannot play while its object is inactive or the source disabled");
    }
    return false;
}

void AudioSource::Play() {
    if (!clip || !CanPlay()) return;
    // Copies `loop` as it is now: changing the field later affects the next Play, not this voice.
    main_ = Voice{clip, 0, 1, loop, ++started_};
    isPlaying_ = true;
    Sounding();
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !CanPlay()) return;
    // Takes the first free voice; with none free, the scan ends on the lowest order. If the twelve
    // voices hold orders 5 to 16, a new one-shot replaces the one with 5.
    Voice* slot = &oneShots_[0];
    for (Voice& v : oneShots_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.order < slot->order) slot = &v;
    }
    *slot = Voice{oneShot, 0, std::max(0.0f, volumeScale), false, ++started_};
    isPlaying_ = true;
    Sounding();
}

void AudioSource::Sounding() {
    if (World* world = gameObject().GetWorld()) AudioModule::For(*world).Sounding_(this);
}

// The source stays in the module's sounding list; the next silent advance drops it there, since
// IsPlaying is then false.
void AudioSource::Stop() {
    main_ = Voice{};
    for (Voice& v : oneShots_) v = Voice{};
    isPlaying_ = false;
}

bool AudioSource::IsPlaying() const { return VoiceCount() > 0; }

int AudioSource::VoiceCount() const {
    int n = main_.clip ? 1 : 0;
    for (const Voice& v : oneShots_) n += v.clip ? 1 : 0;
    return n;
}

const AudioClip* AudioSource::LastStarted() const {
    const Voice* last = main_.clip ? &main_ : nullptr;
    for (const Voice& v : oneShots_)
        if (v.clip && (!last || v.order > last->order)) last = &v;
    return last ? last->clip : nullptr;
}

int AudioSource::CountPlaying(const AudioClip* c) const {
    // Free voices hold a null clip, so without the test of `c` a null argument would count them.
    int n = c && main_.clip == c ? 1 : 0;
    for (const Voice& v : oneShots_) n += c && v.clip == c ? 1 : 0;
    return n;
}

// NaN is tested first because clamp would hand it back unchanged.
void AudioSource::SetVolume(float v) { volume = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }

// Adds the voice to `out` (or only advances it when `out` is null); false once its clip ended.
bool AudioSource::MixVoice(Voice& v, float* out, int frames, float gain) {
    const int length = v.clip->Length();
    // An empty clip must leave here: looping, it would give runs of 0 and the loop below would
    // never end.
    if (length == 0) return false;
    const float* s = out ? v.clip->Samples().data() : nullptr;
    const float g = gain * v.scale;
    int i = 0;
    while (i < frames) {
        // A run goes to the end of the buffer or of the clip, whichever is nearer. Looping with
        // length 1000, position 900 and 512 frames: 100 samples, back to 0, then 412 more.
        const int run = std::min(frames - i, length - v.position);
        if (s && g != 0)
            for (int k = 0; k < run; ++k) out[i + k] += s[v.position + k] * g;
        i += run;
        v.position += run;
        if (v.position >= length) {
            if (!v.loop) return false;
            v.position = 0;
        }
    }
    return true;
}

void AudioSource::Advance_(int frames) {
    // Nothing is heard, so the gain (a walk up the mixer groups) does not matter: only the clips move.
    if (main_.clip && !MixVoice(main_, nullptr, frames, 0)) main_ = Voice{};
    for (Voice& v : oneShots_)
        if (v.clip && !MixVoice(v, nullptr, frames, 0)) v = Voice{};
    isPlaying_ = IsPlaying();
}

void AudioSource::MixInto_(float* out, int frames) {
    const AudioMixerGroup* group = output.Get();
    // Clamped here too because `volume` is a public field that can be set without SetVolume.
    const float gain = std::clamp(volume, 0.0f, 1.0f) * (group ? group->Gain() : 1.0f);
    if (main_.clip && !MixVoice(main_, out, frames, gain)) main_ = Voice{};
    for (Voice& v : oneShots_)
        if (v.clip && !MixVoice(v, out, frames, gain)) v = Voice{};
    isPlaying_ = IsPlaying();
}

}  // namespace lf
