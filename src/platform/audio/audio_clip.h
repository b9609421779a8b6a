#pragma once
// A sound as mono float samples at the mixer's rate. Clips are made by code: a generator is
// registered under a name with the clip's length, and the samples are synthesised the first
// time they are needed (or all at once, before play, by SynthesiseAll), then kept for the rest
// of the run. A device that only keeps time (the
// silent one) needs the length alone, so a headless run never synthesises anything. Scenes
// name clips by their name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

inline constexpr int kAudioSampleRate = 48000;

class AudioClip {
public:
    using Generator = std::function<std::vector<float>(int sampleRate)>;
    static constexpr const char* kTypeName = "AudioClip";

    AudioClip(std::string name, double seconds, Generator generate);

    const std::string& Name() const { return name_; }
    // Synthesises on first use; always Length() samples.
    const std::vector<float>& Samples() const;
    int Length() const { return length_; }
    float Seconds() const { return static_cast<float>(length_) / kAudioSampleRate; }
    bool Generated() const { return generated_; }

private:
    std::string name_;
    int length_ = 0;
    Generator generate_;
    mutable std::vector<float> samples_;
    mutable bool generated_ = false;
};

// Every clip of the program, by name. Registration happens at static initialisation (see
// LF_REGISTER_CLIP) or in tests; clips live until the program ends.
class AudioClips {
public:
    // Adds a clip; a second clip of the same name replaces the generator of the first.
    static const AudioClip* Register(std::string name, double seconds, AudioClip::Generator generate);
    static const AudioClip* Find(std::string_view name);
    static std::vector<std::string> Names();
    // Makes the samples of every clip not made yet. A game that plays through a sound card
    // calls it before its first frame: the music loop alone takes over 100 ms to synthesise,
    // a hitch if it happened when the music first starts, a lash when the first crack sounds.
    static void SynthesiseAll();
};

}  // namespace lf

// In a .cpp of the game: LF_REGISTER_CLIP(Whip1, "Whip1", 0.5, [](int rate) { ... });
#define LF_REGISTER_CLIP(ID, NAME, SECONDS, GENERATOR) \
    [[maybe_unused]] static const ::lf::AudioClip* lf_clip_##ID = ::lf::AudioClips::Register(NAME, SECONDS, GENERATOR);
