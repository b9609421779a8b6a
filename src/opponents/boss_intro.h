#pragma once
// A boss level's opening: the boss's name across the screen and the camera on the boss for a
// moment, then on the player. The first press of play (a touch on the stick) cuts it short,
// so it never keeps a player waiting. On a level without a named boss it hides itself.
#include "platform/core/component.h"

namespace lf {

class BossController;
class CanvasGroup;
class Text;

class BossIntro : public Component {
    LF_COMPONENT(BossIntro, Component)
public:
    Ref<Text> nameText;
    Ref<CanvasGroup> group;    // faded as a whole
    float holdSeconds = 1.5f;  // the camera on the boss and the name shown, real seconds
    float fadeSeconds = 0.3f;  // then the name fades over this long
    // How near the camera comes: this share of its follow offset from the player.
    float closeness = 0.6f;
    // The camera looks this far above the boss's hip, so the whole boss stands clear of the
    // level's title above it and its name below.
    float aimHeight = 1.0f;

    BossController* Boss() const { return boss_.Get(); }
    bool Ended() const { return ended_; }
    // Ends the intro at once: the camera turns to the player, the name fades.
    void Skip();

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void AimCamera();

    Ref<BossController> boss_;
    float shown_ = 0;
    bool cameraAimed_ = false;
    bool ended_ = false;
};

}  // namespace lf
