/*
 * Connects the settings switches to the AudioManager and to the stored preferences. Start hands
 * the stored switches to a manager that has not had them yet, then reads the music state back from
 * the mixer, and last writes the labels. Each switch changes the manager, stores the new value and
 * rewrites the labels. Only the music state is kept here; the effects and vibration states are
 * read from the manager whenever they are needed.
 */
#include "ui/sound_settings.h"

#include <optional>

#include "audio/audio_manager.h"
#include "flow/preference_keys.h"
#include "flow/stored_value.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(SoundSettings)

void SoundSettings::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("panel", panel);
    r.Field("musicLabel", musicLabel);
    r.Field("sfxLabel", sfxLabel);
    r.Field("vibrationLabel", vibrationLabel);
    r.State("musicOn", musicOn_);
    r.Method("TogglePanel", &SoundSettings::TogglePanel);
    r.Method("ToggleMusic", &SoundSettings::ToggleMusic);
    r.Method("ToggleSfx", &SoundSettings::ToggleSfx);
    r.Method("ToggleVibration", &SoundSettings::ToggleVibration);
}

void SoundSettings::Start() {
    // The first level of a launch brings back the switches as they were left.
    if (AudioManager* audio = AudioManager::Instance(); audio && !audio->SettingsRestored()) {
        const Preferences& prefs = World::Current()->Prefs();
        std::optional<bool> music;
        // Stays empty when no music choice was ever stored, which the manager receives as distinct
        // from a stored on or off.
        if (prefs.HasKey(prefs::kMusicOn)) music = ReadStoredSwitch(prefs, prefs::kMusicOn, true);
        audio->RestoreSettings(music, ReadStoredSwitch(prefs, prefs::kSoundOn, true),
                               ReadStoredSwitch(prefs, prefs::kVibrationOn, true));
    }
    // The manager outlives the scene: show what it holds, not what a fresh run would.
    if (AudioManager* audio = AudioManager::Instance()) {
        float db = AudioManager::kMusicOnDb;
        const AudioMixerGroup* group = audio->musicMixer.Get();
        const AudioMixer* mixer = group ? group->Mixer() : nullptr;
        // Any volume above kOffDb counts as on. Without a group, a mixer or a readable value,
        // musicOn_ keeps what it had.
        if (mixer && mixer->GetFloat("MusicVolume", db)) musicOn_ = db > AudioManager::kOffDb;
    }
    ShowLabels();
}

void SoundSettings::TogglePanel() {
    if (GameObject* p = panel.Get()) p->SetActive(!p->ActiveSelf());
}

void SoundSettings::ToggleMusic() {
    AudioManager* audio = AudioManager::Instance();
    // With no manager nothing is flipped or stored, so the label and the preference can't drift
    // from what is heard.
    if (!audio) return;
    musicOn_ = !musicOn_;
    audio->MusicToggle(musicOn_);
    World::Current()->Prefs().SetInt(prefs::kMusicOn, musicOn_ ? 1 : 0);
    ShowLabels();
}

void SoundSettings::ToggleSfx() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->SetSFX(!audio->SFX());
    // Read back from the manager after the change, so the preference holds the state the manager
    // reports.
    World::Current()->Prefs().SetInt(prefs::kSoundOn, audio->SFX() ? 1 : 0);
    ShowLabels();
}

void SoundSettings::ToggleVibration() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->SetVibration(!audio->Vibration());
    World::Current()->Prefs().SetInt(prefs::kVibrationOn, audio->Vibration() ? 1 : 0);
    ShowLabels();
}

void SoundSettings::ShowLabels() {
    const AudioManager* audio = AudioManager::Instance();
    // Without a manager both labels read "On", matching the default passed for a missing
    // preference.
    const bool sfx = audio ? audio->SFX() : true;
    const bool vibration = audio ? audio->Vibration() : true;
    if (Text* t = musicLabel.Get()) t->text = musicOn_ ? "Music: On" : "Music: Off";
    if (Text* t = sfxLabel.Get()) t->text = sfx ? "Sound: On" : "Sound: Off";
    if (Text* t = vibrationLabel.Get()) t->text = vibration ? "Vibration: On" : "Vibration: Off";
}

}  // namespace lf
