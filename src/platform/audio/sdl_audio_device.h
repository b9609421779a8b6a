#pragma once
// The sound card through SDL2: mono float samples queued from the main thread, topped up each
// frame to a short lead, so there is no audio callback and no lock of ours. SDL_AUDIODRIVER
// picks the backend ("dummy", or "disk" with SDL_DISKAUDIOFILE to write what was played).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace lf {

class SdlAudioDevice : public AudioDevice {
public:
    // Sound queued ahead of the speaker, in seconds.
    static constexpr float kLeadSeconds = 0.06f;

    // Opens the default output; null (and `error` says why) when there is none.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;

    int SampleRate() const override { return rate_; }
    int FramesWanted(float gameSeconds) override;
    void Submit(const float* samples, int frames) override;
    const char* Name() const override { return driver_.c_str(); }

    // Samples handed to SDL and not yet played.
    int QueuedFrames() const;
    // Waits until everything queued has played, up to `maxSeconds` of real time (at exit, so
    // the last sound is not cut off; in tests). True when the queue ran empty.
    bool Drain(float maxSeconds);

private:
    SdlAudioDevice() = default;
    std::uint32_t device_ = 0;
    int rate_ = 0;
    std::string driver_;
};

}  // namespace lf
