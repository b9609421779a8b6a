#include "platform/audio/audio_module.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace lf {

AudioModule::AudioModule() : device_(std::make_unique<SilentAudioDevice>()), chunk_(kChunk) { sources_.reserve(64); }

AudioModule& AudioModule::For(World& world) {
    if (AudioModule* m = world.GetModule<AudioModule>()) return *m;
    return world.AddModule<AudioModule>();
}

void AudioModule::SetDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

void AudioModule::Register_(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioModule::Unregister_(AudioSource* source) { std::erase(sources_, source); }

void AudioModule::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    // By index: registration order is the mixing order, so a run mixes the same way every time.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->MixInto_(out, frames);
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioModule::AfterLateUpdate(float dt) {
    int wanted = std::min(device_->FramesWanted(dt), kMaxFramesPerMix);
    if (!device_->Hears()) {
        if (wanted > 0)
            for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Advance_(wanted);
        return;
    }
    while (wanted > 0) {
        const int n = std::min(wanted, kChunk);
        Mix(chunk_.data(), n);
        device_->Submit(chunk_.data(), n);
        wanted -= n;
    }
}

}  // namespace lf
