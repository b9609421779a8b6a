#pragma once
// A button that steps a shown upgrade level through 1, 10, 25, 50 and 100 with an effect and a
// pulse. It changes nothing else and nothing of it is stored.
#include "platform/core/component.h"

namespace lf {

class Image;
class ParticleSystem;
class Text;

class VidUpgradePanel : public Component {
    LF_COMPONENT(VidUpgradePanel, Component)
public:
    static constexpr int kTopLevel = 100;

    Ref<ParticleSystem> upgradeVFX;  // every press
    Ref<ParticleSystem> lastVFX;     // when the level reaches 100
    Ref<Image> icon;                 // pulses on every press
    Ref<Text> textBtn;               // "Level N"
    Ref<Transform> button;           // pulses on every press

    void Reflect(Reflector& r) override;
    void Upgrade();

    int Level() const { return level_; }
    // 1 -> 10 -> 25 -> 50 -> 100; anything else stays.
    static int NextLevel(int level);

private:
    static void Pulse(Transform& t);
    int level_ = 1;
};

}  // namespace lf
