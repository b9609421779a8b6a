/*
 * Feeds SDL's audio queue from the caller's thread. Open acquires the subsystem and device and
 * starts playback; after that FramesWanted measures the shortfall against the lead, and Submit
 * appends the mix to the queue. The destructor gives back what Open took.
 */
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/audio_clip.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/audio_gesture.h"
#endif

namespace lf {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        // No object exists yet whose destructor would balance the successful init above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->device_ = id;
    device->rate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "sdl";
    // SDL opens a device paused; until this call the queue would not play.
    SDL_PauseAudioDevice(id, 0);
#if defined(__EMSCRIPTEN__)
    // Browsers hold audio back until the user interacts with the page.
    ResumeAudioAtGestures();
#endif
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// SDL counts bytes; with one channel, each float is one frame.
int SdlAudioDevice::QueuedFrames() const {
    return static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
}

// A negative limit counts as zero, which makes this a plain check of the queue.
bool SdlAudioDevice::Drain(float maxSeconds) {
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0f, maxSeconds) * 1000);
    while (QueuedFrames() > 0 && SDL_GetTicks64() < until) SDL_Delay(1);
    return QueuedFrames() == 0;
}

// Ignores game time and goes by the queue: at 48000 Hz the lead is 2880 frames, so 2000 queued
// asks for 880, and a queue beyond the lead asks for 0.
int SdlAudioDevice::FramesWanted(float) {
    const int lead = static_cast<int>(kLeadSeconds * static_cast<float>(rate_));
    return std::max(0, lead - QueuedFrames());
}

void SdlAudioDevice::Submit(const float* samples, int frames) {
    if (frames > 0) SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames) * sizeof(float));
}

}  // namespace lf
