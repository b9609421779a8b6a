#pragma once
// Levels past the authored ones keep growing harder, up to a limit. The level number climbs for
// good once the authored levels are used up (their scenes come back at random); from
// `firstLevel` on, each level is one step harder than the one before, up to `maxSteps`:
//   - every `levelsPerExtraOpponent` steps one more opponent joins, a copy of one of the scene's
//     own, standing on the walkable floor clear of everybody (`maxExtraOpponents` at most);
//   - every computer fighter's attack rhythm quickens by `rhythmPerStep` (a share of its period
//     in the scene) a step, never below `fastestRhythm` of it nor below `shortestAttackInterval`
//     seconds (the quickest the authored levels go: a hair quicker and a crowd of opponents
//     leaves no gap between lashes at all); a scene already that quick keeps its own.
// It sits on the level's game manager and does its work as the level starts, before play.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class ComputerFighter;
class OpponentController;

class LevelEscalation : public Component {
    LF_COMPONENT(LevelEscalation, Component)
public:
    int firstLevel = 11;  // the first level harder than its scene
    int maxSteps = 10;    // the growth stops here: level firstLevel + maxSteps - 1 and every later one alike
    int levelsPerExtraOpponent = 3;
    int maxExtraOpponents = 3;
    float rhythmPerStep = 0.04f;
    float fastestRhythm = 0.6f;
    float shortestAttackInterval = 0.5f;
    // Where an extra opponent may stand: this far from the one it copies, this far from every
    // body, and this far from the player.
    float spawnDistance = 2.5f;
    float spawnClearance = 1.8f;
    float spawnPlayerClearance = 6.0f;

    // How much harder level `levelNumber` is than its scene: 0 before firstLevel, at most maxSteps.
    int StepsFor(int levelNumber) const;
    int ExtraOpponentsFor(int levelNumber) const;
    // The share of its scene's attack period a fighter waits on level `levelNumber`.
    float RhythmFor(int levelNumber) const;
    // The attack period on level `levelNumber` of a fighter whose scene gives it `scenePeriod`.
    float AttackPeriodFor(float scenePeriod, int levelNumber) const;

    void Reflect(Reflector& r) override;
    void Start() override;

    int ExtraOpponentsMade() const { return made_; }

private:
    void AddOpponents(int count);
    // A point of the walkable floor near `near`, clear of the roster's bodies and of `taken`.
    bool FreeSpotNear(const Vec3& near, const std::vector<Vec3>& taken, Vec3& out) const;
    void QuickenRhythm(int levelNumber);

    int made_ = 0;
};

}  // namespace lf
