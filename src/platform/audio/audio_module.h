#pragma once
// The sound of one world: the sources that are enabled, mixed at the end of every frame into
// the device (the silent one until a real device is set). Mixing runs on the main thread and
// allocates nothing once the sources are registered.
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/world_module.h"

namespace lf {

class AudioSource;
class World;

class AudioModule : public WorldModule {
public:
    static constexpr int kChunk = 1024;
    // A frame that stalled never asks for more than this much sound at once.
    static constexpr int kMaxFramesPerMix = 48000;
    static constexpr float kLimiterRelease = 0.15f;

    AudioModule();
    static AudioModule& For(World& world);

    // Replaces the device; null returns to the silent one.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }

    // Mixes `frames` samples of every enabled source into `out` (overwritten), advancing them.
    // The frame loop does this at its end; tests call it to hear a mix directly. A sum that
    // would pass full scale is turned down at once and let back up over kLimiterRelease
    // seconds, so piled-up effects never clip; a mix that stays within full scale is untouched.
    void Mix(float* out, int frames);

    void AfterLateUpdate(float dt) override;

    int SourceCount() const { return static_cast<int>(sources_.size()); }

    // Engine internals: sources join while enabled, and are listed as sounding from when they
    // start a clip until the device that does not hear has run it out.
    void Register_(AudioSource* source);
    void Unregister_(AudioSource* source);
    void Sounding_(AudioSource* source);

private:
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> sounding_;  // a device that does not hear advances only these
    std::vector<float> chunk_;
    float limiterGain_ = 1;  // the limiter's present gain, 1 while the mix fits
};

}  // namespace lf
