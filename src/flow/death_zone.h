#pragma once
// A trigger volume under or around the arena: a body that falls in is out of the level. The
// player's fall loses the level; the last opponent's fall wins it. Each body counts once
// however many of its limbs come in, and the first outcome of a level stands: a later fall
// no longer starts the other outcome's sequence. Bosses are counted out like opponents, but a
// boss with a life to spare is not out: it pays for the fall and comes back.
#include "platform/core/component.h"

namespace lf {

class ICharacterController;
class WhipCharacter;

class DeathZone : public Component {
    LF_COMPONENT(DeathZone, Component)
public:
    // The defaults of the delays below.
    static constexpr float kWinEffectDelay = 0.5f;
    static constexpr float kWinPanelDelay = 1.6f;
    static constexpr float kPlayerRemovalDelay = 1.0f;
    static constexpr float kFailPanelDelay = 0.5f;
    static constexpr float kOpponentRemovalDelay = 2.0f;

    // Whether the player's fall is reported to analytics as a lost level.
    bool reportsFailure = true;
    // From the last opponent's fall, in real seconds (its slow motion included): the win
    // effect and sound, then the reward panel. Short: a won level waits on nothing else.
    float winEffectDelay = kWinEffectDelay;
    float winPanelDelay = kWinPanelDelay;
    // From the player's fall: the body goes, then the fail panel shows with its replay.
    float playerRemovalDelay = kPlayerRemovalDelay;
    float failPanelDelay = kFailPanelDelay;
    // A fallen opponent's body is removed this long after its fall.
    float opponentRemovalDelay = kOpponentRemovalDelay;

    void Reflect(Reflector& r) override;
    void OnTriggerEnter(Collider& other) override;
    // An opponent left the fight without falling in (a blast knocked it out): the count shows
    // it, and when no opponent is left fighting the level is won, as by the last fall.
    static void OpponentLeftTheFight();
    // An opponent put out where it lies (a boss whose lives are spent): counted out as by a
    // fall, its body left where it is.
    static void OpponentDefeated(ICharacterController& opponent);

    Routine WinGameRoutine();
    Routine FailGameRoutine();

private:
    // The whistle of a body going over the edge, player or opponent.
    static void PlayFallSound();
    void PlayerFell();
    void OpponentFell(WhipCharacter& opponent);
    // Out of the head count and the roster, the player's whip longer. False when it was out already.
    static bool CountOut(ICharacterController& opponent);
    static void WinIfNoOpponentLeftInAnyZone();
    void WinIfNoOpponentLeft();
};

}  // namespace lf
