/*
 * Drives the audio manager through its public calls and reads the results back from the mixer's
 * exposed levels, the sources' volumes and their voice counts. Each test starts from a freshly
 * loaded scene, and clips and fades move on only when the world is stepped, so a test must run
 * frames before it can see a sound end. Draws of whip sounds come from the shared random
 * generator, which is seeded before they are counted.
 */
#include "audio/sound_fixture.h"

#include <map>

#include "platform/core/random.h"

namespace lf::test {
namespace {

using AudioManagerTest = SoundFixture;

TEST_F(AudioManagerTest, RegistersStartsWithEffectsOnAndSurvivesSceneLoads) {
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->SFX());
    EXPECT_TRUE(first->Vibration());
    EXPECT_FLOAT_EQ(Exposed("SFXVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Exposed("MusicVolume"), -10.47f);  // the mixer's own level, untouched
    EXPECT_TRUE(Source("MusicSource").IsPlaying());

    // A scene that brings its own manager: the new one leaves at once, with all its sources.
    Frames(30);
    // A new manager starts with effects on, so switching them off before the load tells the two
    // apart: reading false afterwards proves that the first manager's state lives on.
    first->SetSFX(false);
    LoadSound(2);
    EXPECT_EQ(AudioManager::Instance(), first);
    EXPECT_FALSE(first->SFX());  // the settings of the run go on
    int managers = 0, musicPlaying = 0;
    for (const auto& o : world.Objects()) {
        // Destroyed objects can still be in the world's list, and counting them would find the
        // leaving manager too.
        if (!o->Alive()) continue;
        if (o->GetComponent<AudioManager>()) ++managers;
        if (o->name == "MusicSource" && o->GetComponent<AudioSource>()->IsPlaying()) ++musicPlaying;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(musicPlaying, 1);

    // Effects play on the first manager's sources.
    first->SetSFX(true);
    first->PlaySFX(first->win);
    EXPECT_EQ(first->lowAudioSource->VoiceCount(), 1);
    EXPECT_EQ(&first->lowAudioSource->gameObject(), world.Find("AudioManager/LowSource"));
}

TEST_F(AudioManagerTest, TogglesSetTheMixerLevels) {
    struct Case {
        const char* what;
        void (*act)(AudioManager&);
        float music, sfx;
        bool sfxReads;
    };
    // The mixer level and the SFX() flag are checked apart because they can disagree. SetSFX
    // changes both, while SFXToggle moves only the mixer: after SetSFX(false) and SFXToggle(true)
    // the level is 0 dB and SFX() still reads false.
    const Case cases[] = {
        {"music off", [](AudioManager& m) { m.MusicToggle(false); }, -80, 0, true},
        {"music off, on", [](AudioManager& m) { m.MusicToggle(false); m.MusicToggle(true); }, -10.47f, 0, true},
        {"effects toggled off keeps SFX", [](AudioManager& m) { m.SFXToggle(false); }, -10.47f, -80, true},
        {"SFX written off", [](AudioManager& m) { m.SetSFX(false); }, -10.47f, -80, false},
        {"SFX off, toggle on", [](AudioManager& m) { m.SetSFX(false); m.SFXToggle(true); }, -10.47f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one manager, so each begins from music and effects on; otherwise the
        // flag left off by one case would leak into the next.
        Manager().MusicToggle(true);
        Manager().SetSFX(true);
        c.act(Manager());
        EXPECT_FLOAT_EQ(Exposed("MusicVolume"), c.music);
        EXPECT_FLOAT_EQ(Exposed("SFXVolume"), c.sfx);
        EXPECT_EQ(Manager().SFX(), c.sfxReads);
    }
}

TEST_F(AudioManagerTest, MutedEffectsStillRunTheirCourse) {
    Manager().SetSFX(false);
    Manager().PlayOneTime1(Manager().win);
    AudioSource& one = Source("OneTimeSource1");
    EXPECT_TRUE(one.IsPlaying());
    // The cast drops a part of a frame, and the two extra frames carry the run past the clip's
    // end: 1.99 s gives 119 + 2 = 121 frames.
    Frames(static_cast<int>(Manager().win->Seconds() * 60) + 2);
    EXPECT_FALSE(one.IsPlaying());
}

// Steps of the fade seen frame by frame: the volume after each step, and when the music stops.
struct FadeTrace {
    std::vector<float> volumes;
    // Stays negative when the music has not stopped within the 120 frames traced, which then fails
    // the caller's time check.
    double stoppedAt = -1;
};

FadeTrace TraceFade(World& world, AudioSource& music, int fades) {
    FadeTrace trace;
    const double start = world.clock().time;
    for (int i = 0; i < fades; ++i) AudioManager::Instance()->VolumeDownMusic();
    // The first step is taken inside the call itself, before any frame runs, so it is recorded
    // here. From 0.5 the trace is 0.3 at once, 0.1 after 0.1 s and 0 after 0.2 s.
    trace.volumes.push_back(music.Volume());
    for (int frame = 0; frame < 120 && trace.stoppedAt < 0; ++frame) {
        const float before = music.Volume();
        world.Step(1.0f / 60);
        // Only changes are kept, so steps that fall in the same frame count as one entry.
        if (music.Volume() != before) trace.volumes.push_back(music.Volume());
        if (!music.IsPlaying()) trace.stoppedAt = world.clock().time - start;
    }
    return trace;
}

TEST_F(AudioManagerTest, MusicFadeStepsAFifthEveryTenthOfASecondAndStops) {
    struct Case {
        float from;
        size_t steps;
        double stopsAfter;
    };
    // From full volume: five subtractions of 0.2 leave a little in single precision, the sixth
    // reaches 0, about half a second after the fade began.
    const Case cases[] = {{1.0f, 6, 0.5}, {0.5f, 3, 0.2}, {0.0f, 1, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        AudioSource& music = Source("MusicSource");
        // The case before left the source silent and stopped, so both volume and playback are set
        // again.
        music.SetVolume(c.from);
        music.Play();
        const FadeTrace t = TraceFade(world, music, 1);
        EXPECT_EQ(t.volumes.size(), c.steps);
        EXPECT_EQ(t.volumes.back(), 0.0f);
        // With a single step there is no earlier volume to look at, and the unsigned index would
        // wrap around.
        if (c.steps > 1) {
            EXPECT_GT(t.volumes[c.steps - 2], 0.0f);
        }
        // The stop shows in the frame of the last step, up to a frame after the due time.
        EXPECT_NEAR(t.stoppedAt, c.stopsAfter, 1.0 / 60 + 1e-6);
        EXPECT_FALSE(music.IsPlaying());
        Frames(30);
        EXPECT_FALSE(music.IsPlaying()) << "nothing restarts the music";
    }
}

TEST_F(AudioManagerTest, TwoFadesAtOnceFallTwiceAsFast) {
    AudioSource& music = Source("MusicSource");
    const FadeTrace t = TraceFade(world, music, 2);
    // Each fade subtracts its own 0.2. From full volume the six subtractions fall in pairs, at 0,
    // 0.1 and 0.2 s, where one fade needs 0.5 s.
    EXPECT_NEAR(t.stoppedAt, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioManagerTest, OneTimeSourcesDropRequestsWhileBusy) {
    AudioManager& m = Manager();
    m.PlayOneTime1(m.win);
    m.PlayOneTime2(m.fail);  // its own source: plays at once
    m.PlayOneTime1(m.fail);  // dropped: the win still sounds
    EXPECT_EQ(Source("OneTimeSource1").VoiceCount(), 1);
    EXPECT_EQ(Source("OneTimeSource2").VoiceCount(), 1);
    Frames(static_cast<int>(m.win->Seconds() * 60) + 2);
    m.PlayOneTime1(m.fail);  // quiet again
    EXPECT_TRUE(Source("OneTimeSource1").IsPlaying());
}

TEST_F(AudioManagerTest, EffectsOverlapOnTheLowSource) {
    AudioManager& m = Manager();
    m.PlaySFX(m.reward);
    m.PlaySFX(m.reward);
    // A null clip is accepted and adds no voice, so the count stays at the two overlapping
    // rewards.
    m.PlaySFX(nullptr);
    EXPECT_EQ(m.lowAudioSource->VoiceCount(), 2);
}

TEST_F(AudioManagerTest, FootstepsByIndexOutsideTheListPlayNothing) {
    AudioManager& m = Manager();
    // Pins the bounds used below: with three clips, 3 is the first index past the end and 2 the
    // last valid one.
    ASSERT_EQ(m.footsteps.size(), 3u);
    for (int index : {-1, 3, 100}) {
        m.PlayFootsteps(index);
        EXPECT_FALSE(m.lowAudioSource->IsPlaying()) << index;
    }
    m.PlayFootsteps(2);
    EXPECT_EQ(m.lowAudioSource->VoiceCount(), 1);
}

TEST_F(AudioManagerTest, WhipSoundsAreChosenUniformlyAndAnEmptyListIsQuiet) {
    AudioManager& m = Manager();
    Random::InitState(7);
    std::map<const AudioClip*, int> counts;
    bool repeated = false;
    const AudioClip* previous = nullptr;
    for (int i = 0; i < 400; ++i) {
        // Voices overlap on this source, so without the stop the count would grow with every lash.
        m.lowAudioSource->Stop();
        m.PlayThrowWhip();
        ASSERT_EQ(m.lowAudioSource->VoiceCount(), 1);
        const AudioClip* drawn = m.lowAudioSource->LastStarted();
        ++counts[drawn];
        repeated = repeated || drawn == previous;
        previous = drawn;
    }
    ASSERT_EQ(counts.size(), m.whip.size());
    // Four clips over 400 draws give 100 each on average, with a standard deviation near 9, so a
    // margin of 30 leaves room for chance but not for a skewed choice.
    for (const AudioClip* clip : m.whip) EXPECT_NEAR(counts[clip], 100, 30) << clip->Name();
    EXPECT_TRUE(repeated) << "consecutive lashes may repeat a clip";
    m.lowAudioSource->Stop();
    m.whip.clear();
    m.PlayThrowWhip();
    EXPECT_FALSE(m.lowAudioSource->IsPlaying());
}

}  // namespace
}  // namespace lf::test
