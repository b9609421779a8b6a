/*
 * Sets the time scale to 1 and sounds the loss when the panel appears, then reloads the level
 * through the loader, or through the world when there is no loader.
 */
#include "ui/failed_panel.h"

#include "audio/audio_manager.h"
#include "flow/loader.h"
#include "platform/core/clock.h"
#include "platform/core/world.h"

namespace lf {

LF_REGISTER_COMPONENT(FailedPanel)

void FailedPanel::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Method("OnReplayButtonClicked", &FailedPanel::OnReplayButtonClicked);
}

void FailedPanel::Start() { Time::SetTimeScale(1); }

void FailedPanel::OnEnable() {
    // Without an audio manager the panel simply opens in silence.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->fail);
}

void FailedPanel::OnReplayButtonClicked() {
    if (Loader* loader = Loader::instance()) {
        loader->ReloadScene();
        return;
    }
    // A level opened on its own (--scene) replays all the same.
    World& world = *World::Current();
    world.LoadScene(world.ActiveScene()->buildIndex);
}

}  // namespace lf
