#pragma once
// A trigger volume under or around the arena: a body that falls in is out of the level. The
// player's fall loses the level; the last opponent's fall wins it. Each body counts once
// however many of its limbs come in, and the first outcome of a level stands: a later fall
// no longer starts the other outcome's sequence. Bosses are counted out like opponents.
//
// SilentDeathZone does the same but makes no analytics report when the player falls in.
#include "platform/core/component.h"

namespace lf {

class ICharacterController;

class DeathZone : public Component {
    LF_COMPONENT(DeathZone, Component)
public:
    // From the last opponent's fall: the win effect and sound, then the reward panel.
    static constexpr float kWinEffectDelay = 1.0f;
    static constexpr float kWinPanelDelay = 3.0f;
    // From the player's fall: the body goes, then the fail panel shows.
    static constexpr float kPlayerRemovalDelay = 1.0f;
    static constexpr float kFailPanelDelay = 2.0f;
    static constexpr float kOpponentRemovalDelay = 2.0f;

    void OnTriggerEnter(Collider& other) override;

    Routine WinGameRoutine();
    Routine FailGameRoutine();

protected:
    // Whether a lost level is reported to analytics.
    virtual bool ReportsFailure() const { return true; }

private:
    // The whistle of a body going over the edge, player or opponent.
    static void PlayFallSound();
    void PlayerFell();
    void OpponentFell(ICharacterController& opponent);
};

class SilentDeathZone : public DeathZone {
    LF_COMPONENT(SilentDeathZone, DeathZone)

protected:
    bool ReportsFailure() const override { return false; }
};

}  // namespace lf
