/*
 * Turns game time into a count of samples due, and folds the samples submitted into a hash, a peak
 * and an energy sum instead of playing them.
 */
#include <cmath>
#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace lf {

int SilentAudioDevice::SampleRate() const { return kAudioSampleRate; }

int SilentAudioDevice::FramesWanted(float gameSeconds) {
    if (gameSeconds > 0) time_ += gameSeconds;
    // From the clock's total, so that frame times that do not divide into samples do not drift.
    const auto due = static_cast<std::int64_t>(std::floor(time_ * kAudioSampleRate + 1e-6));
    // At 100 samples a second, frames of 0.016 s total 1.6, 3.2 and 4.8, so the calls return 1, 2
    // and 1.
    const std::int64_t n = due - wanted_;
    wanted_ = due;
    return n > 0 ? static_cast<int>(n) : 0;
}

void SilentAudioDevice::Submit(const float* samples, int frames) {
    for (int i = 0; i < frames; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        // Shifting takes the lowest byte first whatever the machine's byte order.
        for (int b = 0; b < 4; ++b) {
            hash_ ^= (bits >> (8 * b)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
        peak_ = std::max(peak_, std::fabs(samples[i]));
        energy_ += double(samples[i]) * samples[i];
    }
    submitted_ += frames;
}

}  // namespace lf
