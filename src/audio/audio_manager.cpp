/*
 * Routes effect requests to audio sources and the two volume switches to mixer parameters. Awake
 * settles which manager lives on and turns effects and vibration on, so RestoreSettings has to
 * come after it for stored values to hold. Effects pass through two small helpers that differ in
 * whether a busy source drops the clip. The music fade runs apart from the mixer: it lowers the
 * source's own volume, one coroutine per step.
 */
#include "audio/audio_manager.h"

#include "platform/audio/audio_fields.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/core/singleton.h"

namespace lf {

LF_REGISTER_COMPONENT(AudioManager)

void AudioManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("masterMixer", masterMixer);
    r.Field("musicMixer", musicMixer);
    r.Field("sfxMixer", sfxMixer);
    r.Field("musicAudioSource", musicAudioSource);
    r.Field("lowAudioSource", lowAudioSource);
    r.Field("playOneTimeAudioSource1", playOneTimeAudioSource1);
    r.Field("playOneTimeAudioSource2", playOneTimeAudioSource2);
    r.Field("midAudioSource", midAudioSource);
    r.Field("highAudioSource", highAudioSource);
    r.Field("mainMusic", mainMusic);
    r.Field("collectGem", collectGem);
    r.Field("click", click);
    r.Field("reward", reward);
    r.Field("newItemPopup", newItemPopup);
    r.Field("fail", fail);
    r.Field("win", win);
    r.Field("footsteps", footsteps);
    r.Field("whip", whip);
    r.Field("fall", fall);
    r.Field("thud", thud);
    r.State("sfx", sfx_);
    r.State("Vibration", vibration_);
    r.Method("PlayThrowWhip", &AudioManager::PlayThrowWhip);
    r.Method("VolumeDownMusic", &AudioManager::VolumeDownMusic);
}

void AudioManager::Awake() {
    // A duplicate leaves before the lines below, so the defaults set there can't overwrite
    // switches already restored on the first manager.
    if (Instance && Instance() != this) {
        // The first manager keeps playing; this one goes with its object, sources and all.
        LeaveAsDuplicate(*this);
        return;
    }
    Instance = this;
    gameObject().GetWorld()->DontDestroyOnLoad(&gameObject());
    SetSFX(true);
    SetVibration(true);
}

// An unassigned source or clip means silence, so callers pass both on without checking.
void AudioManager::PlayOnce(AudioSource* source, const AudioClip* clip) {
    if (source && clip) source->PlayOneShot(clip);
}

// The test is per source: a clip sounding on the first one-time source doesn't block the second.
void AudioManager::PlayIfQuiet(AudioSource* source, const AudioClip* clip) {
    if (source && clip && !source->IsPlaying()) source->PlayOneShot(clip);
}

void AudioManager::PlaySFX(const AudioClip* clip) { PlayOnce(lowAudioSource.Get(), clip); }
void AudioManager::PlayOneTime1(const AudioClip* clip) { PlayIfQuiet(playOneTimeAudioSource1.Get(), clip); }
void AudioManager::PlayOneTime2(const AudioClip* clip) { PlayIfQuiet(playOneTimeAudioSource2.Get(), clip); }

void AudioManager::PlayFootsteps(int index) {
    if (index < 0 || index >= static_cast<int>(footsteps.size())) return;
    PlayOnce(lowAudioSource.Get(), footsteps[static_cast<size_t>(index)]);
}

void AudioManager::PlayThrowWhip() {
    if (whip.empty()) return;
    // The result is used as an index unchecked, so the upper bound must be exclusive: four clips
    // need 0 to 3.
    const int i = Random::Range(0, static_cast<int>(whip.size()));
    PlayOnce(lowAudioSource.Get(), whip[static_cast<size_t>(i)]);
}

// A missing group, a missing mixer and a refused parameter all end in the same warning, and the
// caller carries on; SetSFX still records its value.
void AudioManager::SetExposed(AudioMixerGroup* group, const char* parameter, float db) {
    AudioMixer* mixer = group ? group->Mixer() : nullptr;
    if (!mixer || !mixer->SetFloat(parameter, db))
        Log::Warning(std::string("AudioManager: no mixer exposes \"") + parameter + "\"");
}

void AudioManager::MusicToggle(bool on) { SetExposed(musicMixer.Get(), "MusicVolume", on ? kMusicOnDb : kOffDb); }
void AudioManager::SFXToggle(bool on) { SetExposed(sfxMixer.Get(), "SFXVolume", on ? kSfxOnDb : kOffDb); }

void AudioManager::RestoreSettings(std::optional<bool> music, bool sfx, bool vibration) {
    if (settingsRestored_) return;
    settingsRestored_ = true;
    if (music) MusicToggle(*music);
    SetSFX(sfx);
    SetVibration(vibration);
}

void AudioManager::SetSFX(bool on) {
    SFXToggle(on);
    sfx_ = on;
}

void AudioManager::VolumeDownMusic() { StartCoroutine(VolumeDownMusicRoutine()); }

Routine AudioManager::VolumeDownMusicRoutine() {
    AudioSource* music = musicAudioSource.Get();
    if (!music) co_return;
    music->SetVolume(music->Volume() - kFadeStep);
    // Tested after the step down, so a fade from 0.5 goes to 0.3, then 0.1, and the third step
    // stops the music about 0.2 s after the first.
    if (music->Volume() <= 0) {
        music->Stop();
        co_return;
    }
    co_await WaitForSeconds(kFadeStepSeconds);
    StartCoroutine(VolumeDownMusicRoutine());
}

}  // namespace lf
