/*
 * Makes later levels harder by turning the stored level number into a capped count of steps, from
 * which both the number of extra opponents and the shortening of attack periods follow. At start
 * the extra opponents are copied from those already under the roster and placed on free navigation
 * mesh spots, then the attack period of each fighter under the roster is scaled. That order
 * matters: the copies take over the unscaled period and are then scaled once, like their
 * originals.
 */
#include "opponents/level_escalation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/player_controller.h"
#include "flow/opponent_manager.h"
#include "flow/preference_keys.h"
#include "opponents/computer_fighter.h"
#include "opponents/opponent_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_module.h"
#include "platform/services/preferences.h"

namespace lf {

LF_REGISTER_COMPONENT(LevelEscalation)

void LevelEscalation::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("firstLevel", firstLevel, FieldRange::AtLeast(1));
    r.Field("maxSteps", maxSteps, FieldRange::AtLeast(0));
    r.Field("levelsPerExtraOpponent", levelsPerExtraOpponent, FieldRange::AtLeast(1));
    r.Field("maxExtraOpponents", maxExtraOpponents, FieldRange::AtLeast(0));
    r.Field("rhythmPerStep", rhythmPerStep, FieldRange::Fraction());
    r.Field("fastestRhythm", fastestRhythm, FieldRange::AboveUpTo(0, 1));
    r.Field("shortestAttackInterval", shortestAttackInterval, FieldRange::AtLeast(0));
    r.Field("spawnDistance", spawnDistance, FieldRange::Above(0));
    r.Field("spawnClearance", spawnClearance, FieldRange::AtLeast(0));
    r.Field("spawnPlayerClearance", spawnPlayerClearance, FieldRange::AtLeast(0));
    r.State("made", made_);
}

// The first level that counts is already one step: with firstLevel 5 and maxSteps 10, level 4
// gives 0, level 5 gives 1, level 7 gives 3 and level 40 gives 10.
int LevelEscalation::StepsFor(int levelNumber) const {
    if (levelNumber < firstLevel) return 0;
    // Counted without overflow for any stored number.
    const long long steps = static_cast<long long>(levelNumber) - firstLevel + 1;
    return static_cast<int>(std::min<long long>(steps, std::max(0, maxSteps)));
}

// Whole division, so an opponent is added only when a full group of steps is reached: at 3 levels
// each, 2 steps add none and 7 steps add two.
int LevelEscalation::ExtraOpponentsFor(int levelNumber) const {
    return std::min(StepsFor(levelNumber) / std::max(1, levelsPerExtraOpponent), std::max(0, maxExtraOpponents));
}

// A factor on the attack period, so smaller means faster: 0.05 per step over 4 steps gives 0.8.
// The floor keeps many steps from driving it to zero or below.
float LevelEscalation::RhythmFor(int levelNumber) const {
    return std::max(fastestRhythm, 1.0f - rhythmPerStep * static_cast<float>(StepsFor(levelNumber)));
}

// A period already at or under the shortest is returned as it is, since the max below would
// lengthen it. With a shortest of 1.5, a period of 2 at rhythm 0.7 gives 1.5 rather than 1.4,
// while 1.2 stays 1.2.
float LevelEscalation::AttackPeriodFor(float scenePeriod, int levelNumber) const {
    if (scenePeriod <= shortestAttackInterval) return scenePeriod;
    return std::max(shortestAttackInterval, scenePeriod * RhythmFor(levelNumber));
}

void LevelEscalation::Start() {
    const int level = World::Current()->Prefs().GetInt(prefs::kCurrentLevelNumber, 1);
    if (StepsFor(level) == 0) return;
    AddOpponents(ExtraOpponentsFor(level));
    QuickenRhythm(level);
}

// Tries eight directions 45 degrees apart, beginning along +Z, and takes the first that passes
// each test; `out` is written only on success.
bool LevelEscalation::FreeSpotNear(const Vec3& near, const std::vector<Vec3>& taken, Vec3& out) const {
    const NavModule* nav = NavModule::Get();
    if (!nav || nav->Mesh().Empty()) return false;
    const PlayerController* player = PlayerController::Instance();
    constexpr int kDirections = 8;
    for (int i = 0; i < kDirections; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / kDirections;
        const Vec3 candidate = near + Vec3(std::sin(angle), 0, std::cos(angle)) * spawnDistance;
        NavMeshHit hit;
        if (!nav->Mesh().SamplePosition(candidate, 0.5f, hit)) continue;
        const Vec3 at = hit.position;
        if (player && math::Distance(at, player->transform().Position()) < spawnPlayerClearance) continue;
        // Height is left out of this distance, so a body whose origin sits higher or lower still
        // blocks the spot beneath or above it.
        const bool clear = std::all_of(taken.begin(), taken.end(), [&](const Vec3& p) {
            return math::Distance(Vec3(p.x, at.y, p.z), at) >= spawnClearance;
        });
        if (!clear) continue;
        out = at;
        return true;
    }
    return false;
}

void LevelEscalation::AddOpponents(int count) {
    OpponentManager* roster = OpponentManager::Instance();
    if (!roster || count <= 0) return;
    // The scene's own opponents (never a boss) and where every body stands.
    std::vector<OpponentController*> originals;
    std::vector<Vec3> taken;
    for (Transform* child : roster->transform().Children()) {
        taken.push_back(child->Position());
        if (OpponentController* o = child->gameObject().GetComponent<OpponentController>()) originals.push_back(o);
    }
    World& world = *gameObject().GetWorld();
    // Goes round the originals at most twice, a failed search using up its turn: two originals and
    // a count of 3 copy the first, the second, then the first again.
    for (size_t i = 0; made_ < count && i < originals.size() * 2; ++i) {
        OpponentController& original = *originals[i % originals.size()];
        Vec3 at;
        if (!FreeSpotNear(original.transform().Position(), taken, at)) continue;
        GameObject* copy = world.Instantiate(original.gameObject(), &roster->transform());
        if (!copy) return;  // Instantiate has said why
        copy->transform().SetPosition(at);
        if (ICharacterController* joined = copy->GetComponent<ICharacterController>()) roster->Join(*joined);
        // Keeps the next copies clear of this one.
        taken.push_back(at);
        ++made_;
    }
    if (made_ < count)
        Log::Warning("LevelEscalation: room for " + std::to_string(made_) + " of " + std::to_string(count) +
                     " extra opponents on this arena");
}

// Scales the stored periods in place, so a second call would shorten them again.
void LevelEscalation::QuickenRhythm(int levelNumber) {
    // Every fighter of the roster, the extra ones and a boss included.
    OpponentManager* roster = OpponentManager::Instance();
    if (!roster) return;
    for (Transform* child : roster->transform().Children())
        if (ComputerFighter* f = child->gameObject().GetComponent<ComputerFighter>())
            f->attackInterval = AttackPeriodFor(f->attackInterval, levelNumber);
}

}  // namespace lf
