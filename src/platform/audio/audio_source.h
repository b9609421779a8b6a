#pragma once
// A source plays clips into a mixer group: Play() sounds its own clip (looping or once),
// PlayOneShot() layers a clip over whatever already sounds, Stop() silences everything.
// Its volume is held within [0, 1]. A source counts as playing while any of its clips sounds;
// it advances only when the world's audio is mixed, so on the silent device of a headless run
// a clip of 0.5 s stops playing 0.5 s of game time after it started.
#include <array>

#include "platform/core/component.h"

namespace lf {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
    LF_COMPONENT(AudioSource, Component)
public:
    // One-shots sounding at once on one source; a further one replaces the oldest.
    static constexpr int kMaxOneShots = 12;

    const AudioClip* clip = nullptr;
    Ref<AudioMixerGroup> output;  // none: straight to the device
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from its beginning (again, if it already sounds). One-shots go on.
    void Play();
    // Plays `oneShot` once over what already sounds, at volume × volumeScale.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // Silences the clip and every one-shot.
    void Stop();
    bool IsPlaying() const;
    // How many clips sound now: the source's own clip and its one-shots.
    int VoiceCount() const;
    // The clip started last (by Play or PlayOneShot) while it still sounds, or null.
    const AudioClip* LastStarted() const;
    // How many copies of `c` sound on this source now.
    int CountPlaying(const AudioClip* c) const;

    float Volume() const { return volume; }
    void SetVolume(float v);

    // Adds `frames` samples of this source to `out` at the group's gain, advancing its clips.
    // Engine internal: the audio module calls it once per mix.
    void MixInto_(float* out, int frames);
    // Advances the clips by `frames` samples without hearing them (the silent device).
    void Advance_(int frames);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        int position = 0;
        float scale = 1;
        bool loop = false;
        long long order = 0;  // when it started, to find the oldest
    };
    bool CanPlay();
    void Sounding();  // tells the audio module a clip started
    static bool MixVoice(Voice& v, float* out, int frames, float gain);

    Voice main_;
    std::array<Voice, kMaxOneShots> oneShots_{};
    long long started_ = 0;
    bool isPlaying_ = false;  // a copy of IsPlaying() for the scene dump
    bool registered_ = false;
    bool warned_ = false;
};

}  // namespace lf
