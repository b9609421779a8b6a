/*
 * Each press plays an effect, moves the level one step up a fixed ladder, rewrites the label and
 * pulses the icon and the button. At the top the level stays, but the effect and the pulses still
 * run.
 */
#include "ui/vid_upgrade_panel.h"

#include <string>

#include "platform/core/field_traits.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(VidUpgradePanel)

void VidUpgradePanel::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("upgradeVFX", upgradeVFX);
    r.Field("lastVFX", lastVFX);
    r.Field("icon", icon);
    r.Field("textBtn", textBtn);
    r.Field("button", button);
    r.State("level", level_);
    r.Method("Upgrade", &VidUpgradePanel::Upgrade);
}

int VidUpgradePanel::NextLevel(int level) {
    switch (level) {
        case 1: return 10;
        case 10: return 25;
        case 25: return 50;
        case 50: return kTopLevel;
        default: return level;
    }
}

void VidUpgradePanel::Pulse(Transform& t) {
    // Two yoyo loops make one pulse: 0.15 s to scale 1.5, then 0.15 s back.
    Tween::Scale(t, 1.5f, 0.15f).SetLoops(2, LoopType::Yoyo);
}

void VidUpgradePanel::Upgrade() {
    if (ParticleSystem* fx = upgradeVFX.Get()) fx->Play();
    const int next = NextLevel(level_);
    // Tested before level_ is overwritten: 50 to 100 plays the extra effect, while a press at 100
    // gives 100 again and does not.
    if (next == kTopLevel && level_ != kTopLevel)
        if (ParticleSystem* fx = lastVFX.Get()) fx->Play();
    level_ = next;
    if (Text* label = textBtn.Get()) label->text = "Level " + std::to_string(level_);
    if (Image* image = icon.Get()) Pulse(image->transform());
    if (Transform* t = button.Get()) Pulse(*t);
}

}  // namespace lf
