/*
 * Makes clip samples on demand and keeps the table of registered clips. Register stores just a
 * length and a generator; the first Samples call, direct or through SynthesiseAll, runs the
 * generator and caches its output. Nothing here locks, so registration and first use belong on one
 * thread.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace lf {

// Rounds to whole samples, so 0.5 s gives 24000; a negative length becomes 0.
AudioClip::AudioClip(std::string name, double seconds, Generator generate)
    : name_(std::move(name)),
      length_(static_cast<int>(std::lround(std::max(0.0, seconds) * kAudioSampleRate))),
      generate_(std::move(generate)) {}

const std::vector<float>& AudioClip::Samples() const {
    if (!generated_) {
        generated_ = true;
        // With no generator the vector starts empty and the resize below turns it into silence of
        // the registered length.
        samples_ = generate_ ? generate_(kAudioSampleRate) : std::vector<float>{};
        samples_.resize(static_cast<size_t>(length_), 0.0f);  // the length is the registered one
        // A generator that overshoots is clipped here once, not in every mix.
        for (float& s : samples_) s = std::clamp(s, -1.0f, 1.0f);
    }
    return samples_;
}

namespace {
// Built on first call, so registrations during static initialisation work whichever source file
// runs first.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& ClipTable() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> table;
    return table;
}
}  // namespace

const AudioClip* AudioClips::Register(std::string name, double seconds, AudioClip::Generator generate) {
    auto& table = ClipTable();
    auto it = table.find(name);
    // Assigning into the existing object keeps pointers handed out earlier valid, and drops its
    // cached samples so the new generator runs.
    if (it != table.end()) {
        *it->second = AudioClip(name, seconds, std::move(generate));
        return it->second.get();
    }
    auto clip = std::make_unique<AudioClip>(name, seconds, std::move(generate));
    const AudioClip* p = clip.get();
    table.emplace(std::move(name), std::move(clip));
    return p;
}

const AudioClip* AudioClips::Find(std::string_view name) {
    auto& table = ClipTable();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second.get();
}

void AudioClips::SynthesiseAll() {
    for (const auto& [name, clip] : ClipTable()) clip->Samples();
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (const auto& [name, clip] : ClipTable()) out.push_back(name);
    return out;
}

}  // namespace lf
