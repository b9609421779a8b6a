#include "ui/button_sound.h"

#include "audio/audio_manager.h"
#include "platform/ui/button.h"

namespace lf {

LF_REGISTER_COMPONENT(ButtonSound)

void ButtonSound::Start() {
    // Added once, for the scene's life: the listener goes with this component.
    if (Button* button = gameObject().GetComponent<Button>()) button->onClick.Add<&ButtonSound::OnClick>(this);
}

void ButtonSound::OnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->click);
}

}  // namespace lf
