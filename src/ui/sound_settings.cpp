/*
 * Keeps two labels in step with the audio manager's music and effects switches. The effects state
 * is read from the manager whenever it is needed, while the music state is a local copy, taken
 * from the mixer at the start and flipped on each press. Each toggle passes the new state to the
 * manager before the labels are rewritten.
 */
#include "ui/sound_settings.h"

#include "audio/audio_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/field_traits.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(SoundSettings)

void SoundSettings::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("panel", panel);
    r.Field("musicLabel", musicLabel);
    r.Field("sfxLabel", sfxLabel);
    r.State("musicOn", musicOn_);
    r.Method("TogglePanel", &SoundSettings::TogglePanel);
    r.Method("ToggleMusic", &SoundSettings::ToggleMusic);
    r.Method("ToggleSfx", &SoundSettings::ToggleSfx);
}

void SoundSettings::Start() {
    // The manager outlives the scene: show what it holds, not what a fresh run would.
    if (AudioManager* audio = AudioManager::Instance()) {
        float db = AudioManager::kMusicOnDb;
        const AudioMixerGroup* group = audio->musicMixer.Get();
        const AudioMixer* mixer = group ? group->Mixer() : nullptr;
        // When the group, the mixer or the parameter cannot be had, musicOn_ keeps its earlier
        // value, true by default.
        if (mixer && mixer->GetFloat("MusicVolume", db)) musicOn_ = db > AudioManager::kOffDb;
    }
    ShowLabels();
}

void SoundSettings::TogglePanel() {
    if (GameObject* p = panel.Get()) p->SetActive(!p->ActiveSelf());
}

void SoundSettings::ToggleMusic() {
    AudioManager* audio = AudioManager::Instance();
    // With no manager nothing is flipped, so the label cannot show a change that did not happen.
    if (!audio) return;
    musicOn_ = !musicOn_;
    audio->MusicToggle(musicOn_);
    audio->PlaySFX(audio->click);
    ShowLabels();
}

void SoundSettings::ToggleSfx() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->SetSFX(!audio->SFX());
    // Requested after the switch, so the new setting is already in place.
    audio->PlaySFX(audio->click);
    ShowLabels();
}

void SoundSettings::ShowLabels() {
    const AudioManager* audio = AudioManager::Instance();
    const bool sfx = audio ? audio->SFX() : true;
    if (Text* t = musicLabel.Get()) t->text = musicOn_ ? "Music: On" : "Music: Off";
    if (Text* t = sfxLabel.Get()) t->text = sfx ? "Sound: On" : "Sound: Off";
}

}  // namespace lf
