#pragma once
// The HUD's settings: a button opens a small panel with two switches, music and effects, that
// go through the audio manager. Nothing is stored; a new scene shows what the manager holds.
#include "platform/core/component.h"

namespace lf {

class Text;

class SoundSettings : public Component {
    LF_COMPONENT(SoundSettings, Component)
public:
    Ref<GameObject> panel;   // the switches; hidden until the settings button is pressed
    Ref<Text> musicLabel;    // "Music: On" / "Music: Off"
    Ref<Text> sfxLabel;      // "Sound: On" / "Sound: Off"

    void Reflect(Reflector& r) override;
    void Start() override;

    void TogglePanel();
    void ToggleMusic();
    void ToggleSfx();

    bool MusicOn() const { return musicOn_; }

private:
    void ShowLabels();
    bool musicOn_ = true;
};

}  // namespace lf
