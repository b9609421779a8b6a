#pragma once
// The HUD's settings: a button opens a small panel with switches for the music, the effects and
// vibration, that go through the audio manager. Each switch is stored as it is flipped and
// given back to the manager when the first level of the next launch starts; a later scene
// shows what the manager holds.
#include "platform/core/component.h"

namespace lf {

class Text;

class SoundSettings : public Component {
    LF_COMPONENT(SoundSettings, Component)
public:
    Ref<GameObject> panel;   // the switches; hidden until the settings button is pressed
    Ref<Text> musicLabel;    // "Music: On" / "Music: Off"
    Ref<Text> sfxLabel;      // "Sound: On" / "Sound: Off"
    Ref<Text> vibrationLabel;  // "Vibration: On" / "Vibration: Off"; may be empty

    void Reflect(Reflector& r) override;
    void Start() override;

    void TogglePanel();
    void ToggleMusic();
    void ToggleSfx();
    void ToggleVibration();

    bool MusicOn() const { return musicOn_; }

private:
    void ShowLabels();
    bool musicOn_ = true;
};

}  // namespace lf
