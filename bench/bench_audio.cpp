// Sound on level 1: the music loop and a lash every third of a second, mixed into a listening
// silent device. Heap allocations per steady frame, and the mix's share of a 60 Hz frame.
#include <chrono>

#include "audio/audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/build_list.h"
#include "platform/core/world.h"
#include "support/alloc_counter.h"
#include "support/report.h"

int main() {
    using namespace lf;
    WorldOptions options;
    Result<BuildList> list = BuildList::Load(FindAssetsDir() / "build.json");
    if (!list) {
        std::fprintf(stderr, "%s\n", list.Message().c_str());
        return 1;
    }
    options.build = std::move(list).Value();
    World world(std::move(options));
    AudioModule::For(world).SetDevice(std::make_unique<SilentAudioDevice>(true));
    if (const Result<> loaded = world.LoadSceneNow(1); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.Message().c_str());
        return 1;
    }
    AudioManager& audio = *AudioManager::Instance();
    // Warm-up: every clip is synthesised the first time it sounds.
    for (const AudioClip* c : audio.whip) c->Samples();
    for (const AudioClip* c : audio.footsteps) c->Samples();
    for (int i = 0; i < 120; ++i) {
        if (i % 20 == 0) audio.PlayThrowWhip();
        world.Step(1.0f / 60);
    }
    constexpr int kFrames = 1200;
    const auto allocsBefore = bench::AllocationCount();
    for (int i = 0; i < kFrames; ++i) {
        if (i % 20 == 0) audio.PlayThrowWhip();
        if (i % 7 == 0) audio.PlayFootsteps(i % 3);
        world.Step(1.0f / 60);
    }
    const auto allocs = bench::AllocationCount() - allocsBefore;
    bench::Report("audio_allocs_per_frame", double(allocs) / kFrames, "allocations", "0");

    // The mix alone: 800 samples (a 60 Hz frame) of every source, against the frame's 16.7 ms.
    std::vector<float> out(800);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        if (i % 20 == 0) audio.PlayThrowWhip();
        AudioModule::For(world).Mix(out.data(), 800);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    bench::Report("audio_mix_share_of_frame", ms / (1000.0 / 60), "ratio", "< 0.02");
    return 0;
}
