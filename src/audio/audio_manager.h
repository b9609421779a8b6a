#pragma once
// The one owner of the game's sound: the music source, the effect sources, the clips other
// parts play by name, and the music and effects volumes that the settings switch. The first
// manager created survives every scene load; a later one removes itself at once. The switches
// are stored by the settings panel, which restores them once per launch (RestoreSettings).
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/static_instance.h"

namespace lf {

class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;

class AudioManager : public Component {
    LF_COMPONENT(AudioManager, Component)
public:
    // Mixer levels of the two switches, in decibels.
    static constexpr float kMusicOnDb = -10.47f;
    static constexpr float kSfxOnDb = 0.0f;
    static constexpr float kOffDb = -80.0f;
    // The music fade: a fifth of full volume every tenth of a second.
    static constexpr float kFadeStep = 0.2f;
    static constexpr float kFadeStepSeconds = 0.1f;

    Ref<AudioMixer> masterMixer;        // declared for the scene
    Ref<AudioMixerGroup> musicMixer;    // its mixer exposes "MusicVolume"
    Ref<AudioMixerGroup> sfxMixer;      // its mixer exposes "SFXVolume"
    Ref<AudioSource> musicAudioSource;
    Ref<AudioSource> lowAudioSource;    // every one-shot effect
    Ref<AudioSource> playOneTimeAudioSource1;
    Ref<AudioSource> playOneTimeAudioSource2;
    Ref<AudioSource> midAudioSource;    // declared for the scene
    Ref<AudioSource> highAudioSource;   // declared for the scene
    const AudioClip* mainMusic = nullptr;  // declared for the scene; the music source plays its own clip
    const AudioClip* collectGem = nullptr;
    const AudioClip* click = nullptr;
    const AudioClip* reward = nullptr;
    const AudioClip* newItemPopup = nullptr;
    const AudioClip* fail = nullptr;
    const AudioClip* win = nullptr;
    std::vector<const AudioClip*> footsteps;
    std::vector<const AudioClip*> whip;
    const AudioClip* fall = nullptr;    // a body gone over the edge (the death zones)
    const AudioClip* thud = nullptr;    // a body dropped back onto the arena (a boss's way back)

    // The one surviving manager.
    static inline StaticInstance<AudioManager> Instance;

    void Reflect(Reflector& r) override;
    void Awake() override;

    // Plays `clip` once on the low source; overlapping effects all sound.
    void PlaySFX(const AudioClip* clip);
    // Plays `clip` once on its own source unless that source still sounds; then it is dropped.
    void PlayOneTime1(const AudioClip* clip);
    void PlayOneTime2(const AudioClip* clip);
    // footsteps[index] once; an index outside the list plays nothing.
    void PlayFootsteps(int index);
    // One whip clip, chosen at random, once; nothing when there are none.
    void PlayThrowWhip();

    // "MusicVolume" at -10.47 dB when on, -80 dB when off.
    void MusicToggle(bool on);
    // "SFXVolume" at 0 dB when on, -80 dB when off; SFX() still reads what it read.
    void SFXToggle(bool on);
    bool SFX() const { return sfx_; }
    // Sets "SFXVolume" as SFXToggle does and remembers the value.
    void SetSFX(bool on);
    bool Vibration() const { return vibration_; }
    void SetVibration(bool on) { vibration_ = on; }

    // The switches as the player last left them, once per launch (the manager outlives the
    // scenes; later calls change nothing). No `music` leaves the mixer at its own level.
    void RestoreSettings(std::optional<bool> music, bool sfx, bool vibration);
    bool SettingsRestored() const { return settingsRestored_; }

    // Starts the music fade and returns at once.
    void VolumeDownMusic();
    // One step of the fade: lower the music by 0.2; at 0 stop it, else step again 0.1 s later.
    Routine VolumeDownMusicRoutine();

private:
    static void PlayOnce(AudioSource* source, const AudioClip* clip);
    static void PlayIfQuiet(AudioSource* source, const AudioClip* clip);
    static void SetExposed(AudioMixerGroup* group, const char* parameter, float db);

    bool sfx_ = false;
    bool vibration_ = false;
    bool settingsRestored_ = false;
};

}  // namespace lf
