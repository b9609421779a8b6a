#include "platform/audio/audio_module.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace lf {

AudioModule::AudioModule() : device_(std::make_unique<SilentAudioDevice>()), chunk_(kChunk) {
    sources_.reserve(64);
    sounding_.reserve(64);
}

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

void AudioModule::Unregister_(AudioSource* source) {
    std::erase(sources_, source);
    std::erase(sounding_, source);
}

void AudioModule::Sounding_(AudioSource* source) {
    if (std::find(sounding_.begin(), sounding_.end(), source) == sounding_.end()) sounding_.push_back(source);
}

void AudioModule::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    // By index: registration order is the mixing order, so a run mixes the same way every time.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->MixInto_(out, frames);
    // A limiter without look-ahead: the gain drops at the sample that would clip and recovers
    // smoothly, instead of every over being flattened at full scale (a harsh buzz).
    const float recover = 1.0f - std::exp(-1.0f / (kLimiterRelease * static_cast<float>(kAudioSampleRate)));
    float gain = limiterGain_;
    for (int i = 0; i < frames; ++i) {
        gain += (1.0f - gain) * recover;
        const float level = std::fabs(out[i]) * gain;
        if (level > 1.0f) gain /= level;
        out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);  // the division may round a hair over
    }
    limiterGain_ = gain;
}

void AudioModule::AfterLateUpdate(float dt) {
    int wanted = std::min(device_->FramesWanted(dt), kMaxFramesPerMix);
    if (!device_->Hears()) {
        // Each source on its own: the order does not matter when nothing is summed.
        if (wanted > 0) {
            for (size_t i = 0; i < sounding_.size(); ++i) sounding_[i]->Advance_(wanted);
            std::erase_if(sounding_, [](const AudioSource* s) { return !s->IsPlaying(); });
        }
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
