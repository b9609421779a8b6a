#pragma once
// Where the mixed sound goes. Each frame the audio module asks how many samples the device
// wants, mixes them and hands them over, all on the main thread.
#include <cstdint>

namespace lf {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int SampleRate() const = 0;
    // Samples to mix at the end of a frame that lasted `gameSeconds` of game time.
    virtual int FramesWanted(float gameSeconds) = 0;
    virtual void Submit(const float* samples, int frames) = 0;
    virtual const char* Name() const = 0;
    // False for a device that only keeps time: the module then advances the sources without
    // mixing (and without synthesising their clips) and submits nothing.
    virtual bool Hears() const { return true; }
};

// Plays nothing and keeps time with the game clock: every sample of game time passes exactly
// once, so clips end when they should and two runs of the same input sound the same. Headless
// runs only keep time; a listening one (tests, benchmarks) is given the mix and keeps a
// fingerprint of it.
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(bool listening = false) : listening_(listening) {}
    bool Hears() const override { return listening_; }
    int SampleRate() const override;
    int FramesWanted(float gameSeconds) override;
    void Submit(const float* samples, int frames) override;
    const char* Name() const override { return "silent"; }

    std::int64_t FramesSubmitted() const { return submitted_; }
    // FNV-1a over the samples' bits.
    std::uint64_t Fingerprint() const { return hash_; }
    float Peak() const { return peak_; }
    double Energy() const { return energy_; }

private:
    bool listening_;
    double time_ = 0;
    std::int64_t submitted_ = 0;
    std::int64_t wanted_ = 0;
    std::uint64_t hash_ = 14695981039346656037ull;
    float peak_ = 0;
    double energy_ = 0;
};

}  // namespace lf
