// A headless level with sounds playing mixes the same samples in every run of the same seed.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "flow/flow_fixture.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"

namespace lf::test {
namespace {

struct Heard {
    std::uint64_t fingerprint;
    std::int64_t frames;
    double energy;
};

// Six seconds of level 1 with the music, a lash every 0.3 s, the win jingle and the music fade,
// heard by a listening silent device.
Heard PlayLevel(std::uint64_t seed) {
    Random::InitState(seed);
    testing::FlowWorld flow(testing::FlowWorld::GameBuild());
    auto device = std::make_unique<SilentAudioDevice>(true);
    SilentAudioDevice* heard = device.get();
    AudioModule::For(flow.world).SetDevice(std::move(device));
    EXPECT_TRUE(flow.world.LoadSceneNow(1));
    for (int frame = 0; frame < 360; ++frame) {
        AudioManager& audio = *AudioManager::Instance();
        if (frame % 18 == 0) audio.PlayThrowWhip();
        if (frame == 120) audio.PlaySFX(audio.win);
        if (frame == 240) audio.VolumeDownMusic();
        flow.world.Step(1.0f / 60);
    }
    EXPECT_FALSE(AudioManager::Instance()->musicAudioSource->IsPlaying()) << "faded out";
    return {heard->Fingerprint(), heard->FramesSubmitted(), heard->Energy()};
}

TEST(AudioDeterminismTest, TheSameSeedMixesTheSameSamples) {
    const Heard a = PlayLevel(5);
    const Heard b = PlayLevel(5);
    const Heard other = PlayLevel(6);
    EXPECT_EQ(a.frames, 6 * 48000);
    EXPECT_GT(a.energy, 100.0) << "something was heard";
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.energy, b.energy);
    EXPECT_NE(a.fingerprint, other.fingerprint) << "another seed lashes other whip sounds";
}

}  // namespace
}  // namespace lf::test
