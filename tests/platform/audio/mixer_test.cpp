// The mixer heard directly: levels through groups at set decibels, source volumes, one-shots,
// and the devices (silent, and SDL's disk driver writing what it played).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/core/world.h"
#include "support/succeeded.h"

namespace lf {
namespace {

// A steady 1 kHz sine of amplitude 0.5, a second long: its level is -9.03 dBFS (RMS).
const AudioClip* TestTone() {
    static const AudioClip* clip = AudioClips::Register("TestTone", 1.0, [](int rate) {
        std::vector<float> s(static_cast<size_t>(rate));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / rate));
        return s;
    });
    return clip;
}
constexpr double kToneDb = -9.0309;

double LevelDb(const std::vector<float>& s, size_t from = 0, size_t to = 0) {
    if (to == 0) to = s.size();
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / double(to - from));
}

const char* kMixerScene = R"({"name": "Mix", "objects": [
  {"name": "Mixer", "components": [{"type": "AudioMixer"}], "children": [
    {"name": "Master", "components": [{"type": "AudioMixerGroup"}], "children": [
      {"name": "SFX", "components": [{"type": "AudioMixerGroup", "fields": {"exposedVolume": "SFXVolume"}}]}]}]},
  {"name": "Source", "components": [{"type": "AudioSource", "fields": {"output": "Mixer/Master/SFX"}}]},
  {"name": "Loose", "components": [{"type": "AudioSource"}]}]})";

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestTone();
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(kMixerScene), "mix", 1)));
        mixer = world.Find("Mixer")->GetComponent<AudioMixer>();
        master = world.Find("Mixer/Master")->GetComponent<AudioMixerGroup>();
        source = world.Find("Source")->GetComponent<AudioSource>();
    }
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames), 7.0f);  // Mix overwrites
        AudioModule::For(world).Mix(out.data(), frames);
        return out;
    }

    World world;
    AudioMixer* mixer = nullptr;
    AudioMixerGroup* master = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(MixerTest, GroupsSoundAtTheirDecibelsAndTheFloorIsSilent) {
    struct Case {
        float sfx, master, sourceVolume, expectedDb;  // expected relative to the tone
    };
    const Case cases[] = {
        {0, 0, 1, 0},  {-10.47f, 0, 1, -10.47f}, {-40, 0, 1, -40}, {-79.9f, 0, 1, -79.9f},
        {-10, -20, 1, -30},                      // a group routes into its parent
        {0, 0, 0.5f, -6.0206f},                  // source volume is linear
        {6, 0, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sfx << " dB into " << c.master << " dB at volume " << c.sourceVolume);
        ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.sfx));
        master->volume = c.master;
        source->SetVolume(c.sourceVolume);
        source->Stop();
        source->PlayOneShot(TestTone());
        // Scaled down where the sum would clip.
        if (c.expectedDb > 0) source->SetVolume(0.5f);
        const std::vector<float> out = Render(4800);
        const double expected = c.expectedDb > 0 ? c.expectedDb - 6.0206 : c.expectedDb;
        EXPECT_NEAR(LevelDb(out) - kToneDb, expected, 0.01);
    }
    // At the floor the group is silent, not merely quiet.
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -80));
    master->volume = 0;
    source->SetVolume(1);
    source->PlayOneShot(TestTone());
    for (float s : Render(4800)) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "a muted clip still runs its course";
}

TEST_F(MixerTest, ExposedParametersAreHeldInRangeAndUnknownOnesChangeNothing) {
    float db = 0;
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", -5));
    EXPECT_FALSE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FALSE(mixer->SetFloat("SFXVolume", std::nanf("")));
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", db));
    EXPECT_EQ(db, 0.0f);
    for (auto [set, held] : {std::pair{-200.0f, -80.0f}, {99.0f, 20.0f}, {-10.47f, -10.47f}}) {
        ASSERT_TRUE(mixer->SetFloat("SFXVolume", set));
        ASSERT_TRUE(mixer->GetFloat("SFXVolume", db));
        EXPECT_EQ(db, held) << set;
    }
}

TEST_F(MixerTest, SourceVolumeIsHeldWithinZeroAndOne) {
    for (auto [set, held] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.8f, 0.8f}, {std::nanf(""), 0.0f}}) {
        source->SetVolume(set);
        EXPECT_EQ(source->Volume(), held) << set;
    }
}

TEST_F(MixerTest, OneShotsLayerEndOnTimeAndStopSilencesAll) {
    source->PlayOneShot(TestTone());
    source->PlayOneShot(TestTone());
    EXPECT_EQ(source->VoiceCount(), 2);
    std::vector<float> out = Render(480);
    EXPECT_NEAR(LevelDb(out) - kToneDb, 6.0206, 0.01) << "two in phase: twice the amplitude";
    Render(48000 - 480 - 1);
    EXPECT_TRUE(source->IsPlaying()) << "one sample of the tone is left";
    Render(1);
    EXPECT_FALSE(source->IsPlaying());

    for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source->PlayOneShot(TestTone());
    EXPECT_EQ(source->VoiceCount(), AudioSource::kMaxOneShots) << "the oldest make way";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    for (float s : Render(256)) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, AOneShotWithEveryVoiceBusyReplacesTheOldest) {
    // Tones of a second (48000 samples) started 1000 samples apart: the k-th ends at 48000 + 1000 k.
    constexpr int kGap = 1000;
    for (int k = 0; k < AudioSource::kMaxOneShots; ++k) {
        source->PlayOneShot(TestTone());
        Render(kGap);
    }
    // Two more at 12000 and 13000: the first two tones make way, the others play on.
    source->PlayOneShot(TestTone());
    Render(kGap);
    source->PlayOneShot(TestTone());
    const int now = (AudioSource::kMaxOneShots + 1) * kGap;
    Render(48000 + kGap + kGap / 2 - now);  // just past where the second tone would have ended
    EXPECT_EQ(source->VoiceCount(), AudioSource::kMaxOneShots);
    Render(kGap);  // past the third tone's end: the first survivor
    EXPECT_EQ(source->VoiceCount(), AudioSource::kMaxOneShots - 1);
}

TEST_F(MixerTest, APileUpPastFullScaleIsTurnedDownNotClippedAndRecovers) {
    for (int i = 0; i < 4; ++i) source->PlayOneShot(TestTone());  // a sine of amplitude 2 in sum
    const std::vector<float> loud = Render(4800);
    const std::vector<float>& tone = TestTone()->Samples();
    float peak = 0, lowest = 1e9f, highest = 0;
    for (size_t i = 0; i < loud.size(); ++i) {
        peak = std::max(peak, std::fabs(loud[i]));
        // Past the onset the wave keeps its shape: one slowly moving gain, where clipping
        // would flatten the crests (a gain near 0.5 on them and 1 near the crossings).
        if (i >= 480 && std::fabs(tone[i]) > 0.05f) {
            const float gain = loud[i] / (4 * tone[i]);
            lowest = std::min(lowest, gain);
            highest = std::max(highest, gain);
        }
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(lowest, 0.45f);
    EXPECT_LT(highest / lowest, 1.02f);
    EXPECT_NEAR(LevelDb(loud, 480) - kToneDb, 6.02, 0.1);  // a full-scale sine, not a square
    source->Stop();
    Render(48000);  // a second of quiet: the gain is back
    source->PlayOneShot(TestTone());
    EXPECT_NEAR(LevelDb(Render(4800)) - kToneDb, 0, 0.01);
}

TEST_F(MixerTest, ALoopingClipGoesOnAndPlayRestartsIt) {
    source->clip = TestTone();
    source->loop = true;
    source->Play();
    Render(48000 * 2 + 100);
    EXPECT_TRUE(source->IsPlaying());
    source->loop = false;
    source->Play();  // from the start, once
    Render(47999);
    EXPECT_TRUE(source->IsPlaying());
    Render(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(MixerTest, ADisabledSourceIsSilentAndCannotPlay) {
    source->PlayOneShot(TestTone());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(TestTone());
    EXPECT_FALSE(source->IsPlaying());
    for (float s : Render(256)) ASSERT_EQ(s, 0.0f);
    source->SetEnabled(true);
    source->PlayOneShot(TestTone());
    EXPECT_NEAR(LevelDb(Render(4800)) - kToneDb, 0, 0.01);
}

TEST_F(MixerTest, ASourceDestroyedWhilePlayingLeavesTheMix) {
    source->PlayOneShot(TestTone());
    world.DestroyImmediate(&source->gameObject());
    for (float s : Render(256)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(AudioModule::For(world).SourceCount(), 1);  // the loose source
}

TEST_F(MixerTest, TheSilentDeviceKeepsGameTimeWithoutDrift) {
    struct Case {
        float dt;
        int frames;
        long long samples;
    };
    const Case cases[] = {{1.0f / 60, 60, 48000}, {1.0f / 60, 3600, 48000 * 60}, {1.0f / 144, 144 * 5, 48000 * 5}, {0.0f, 50, 0}};
    for (const Case& c : cases) {
        SilentAudioDevice device;
        long long total = 0;
        for (int i = 0; i < c.frames; ++i) total += device.FramesWanted(c.dt);
        EXPECT_NEAR(double(total), double(c.samples), 1) << c.dt;
    }
}

TEST_F(MixerTest, OnTheSilentDeviceAClipEndsWhenItsGameTimeIsUp) {
    // Headless: nothing is heard, the tone is never synthesised, and it ends after one second.
    source->PlayOneShot(TestTone());
    int frames = 0;
    while (source->IsPlaying() && frames < 1000) {
        world.Step(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
}

TEST_F(MixerTest, OnTheSilentDeviceEveryKindOfVoiceKeepsGameTime) {
    // The source's own clip, a loop and a muted group run their course unheard, like one-shots.
    struct Case {
        const char* name;
        bool loop, muted;
        int framesToEnd;  // 0: still playing after two seconds
    };
    const Case cases[] = {{"own clip", false, false, 60}, {"muted group", false, true, 60}, {"loop", true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->Stop();
        ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.muted ? -80.0f : 0.0f));
        source->clip = TestTone();
        source->loop = c.loop;
        source->Play();
        int frames = 0;
        while (source->IsPlaying() && frames < 120) {
            world.Step(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToEnd ? c.framesToEnd : 120);
    }
}

TEST_F(MixerTest, OnTheSilentDeviceSourcesSwitchedOffOrDestroyedWhileSoundingLeaveTheirClips) {
    AudioSource* loose = world.Find("Loose")->GetComponent<AudioSource>();
    source->PlayOneShot(TestTone());
    loose->PlayOneShot(TestTone());
    world.Step(0.25f);
    // Switched off mid-clip and on again: silent, then a fresh clip runs its full second.
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
    world.DestroyImmediate(&loose->gameObject());
    source->PlayOneShot(TestTone());
    for (int i = 0; i < 59; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(source->IsPlaying());
    world.Step(1.0f / 60);
    EXPECT_FALSE(source->IsPlaying());
    // Run out, it starts again on the next play.
    source->PlayOneShot(TestTone());
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 2; ++i) world.Step(0.25f);
    EXPECT_FALSE(source->IsPlaying());
}

// SDL's disk driver writes what the device played to a file; we queue the tone through the
// SFX group at -10.47 dB and measure the file.
TEST_F(MixerTest, TheSdlDeviceOnTheDiskDriverPlaysTheMixAtItsLevel) {
    const auto file = std::filesystem::temp_directory_path() / ("lashfall_disk_audio_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::string error;
    auto device = SdlAudioDevice::Open(error);
    ASSERT_TRUE(device) << error;
    EXPECT_STREQ(device->Name(), "disk");
    SdlAudioDevice* sdl = device.get();
    AudioModule::For(world).SetDevice(std::move(device));
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -10.47f));
    source->PlayOneShot(TestTone());
    // Queue the whole tone at once, then let the driver drain it (bounded; no fixed sleep).
    long long queued = 0;
    std::vector<float> chunk(AudioModule::kChunk);
    while (source->IsPlaying()) {
        AudioModule::For(world).Mix(chunk.data(), AudioModule::kChunk);
        sdl->Submit(chunk.data(), AudioModule::kChunk);
        queued += AudioModule::kChunk;
    }
    EXPECT_TRUE(sdl->Drain(5));
    AudioModule::For(world).SetDevice(nullptr);  // closes it
    unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(file, std::ios::binary);
    std::vector<float> played((std::filesystem::file_size(file)) / sizeof(float));
    in.read(reinterpret_cast<char*>(played.data()), static_cast<std::streamsize>(played.size() * sizeof(float)));
    std::filesystem::remove(file);
    // Silence around it adds nothing; the tone's energy over its own length gives its level.
    double energy = 0;
    for (float s : played) energy += double(s) * s;
    EXPECT_NEAR(10 * std::log10(energy / 48000.0) - kToneDb, -10.47, 0.05);
    EXPECT_GE(static_cast<long long>(played.size()), queued - AudioModule::kChunk);
}

TEST(SdlAudioDeviceTest, TheDummyDriverOpensAndAsksForAShortLead) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = SdlAudioDevice::Open(error);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->SampleRate(), kAudioSampleRate);
    const int lead = static_cast<int>(SdlAudioDevice::kLeadSeconds * kAudioSampleRate);
    const int first = device->FramesWanted(1.0f / 60);
    EXPECT_LE(first, lead);
    EXPECT_GT(first, lead / 2);
    std::vector<float> quiet(static_cast<size_t>(first), 0.0f);
    device->Submit(quiet.data(), first);
    EXPECT_LT(device->FramesWanted(1.0f / 60), lead / 2) << "topped up: little more is wanted";
}

}  // namespace
}  // namespace lf
