/*
 * Picks the build index of the next level: the following scene while authored levels remain, a
 * random one afterwards, and the first level when the result names none.
 */
#include "flow/next_scene.h"

#include "platform/core/random.h"

namespace lf {

bool LevelRange::IsLevel(int buildIndex) const {
    // Written as differences so that extreme scene values cannot overflow.
    return buildIndex >= firstSceneIndex && static_cast<long long>(buildIndex) - firstSceneIndex < levelCount &&
           buildIndex >= 0 && buildIndex < buildCount;
}

int LevelRange::OrFirstLevel(int buildIndex) const { return IsLevel(buildIndex) ? buildIndex : firstSceneIndex; }

DrawRange RandomLevelRange(const LevelRange& levels) {
    const long long first = levels.firstSceneIndex;
    const long long end = first + levels.levelCount;
    // With firstSceneIndex 1 and five levels this gives [3, 6), so scenes 3, 4 and 5 can be drawn.
    if (levels.levelCount >= 3) return {static_cast<int>(first + 2), static_cast<int>(end)};
    if (levels.levelCount <= 0) return {levels.firstSceneIndex, levels.firstSceneIndex};
    return {levels.firstSceneIndex, static_cast<int>(end)};
}

int ChooseNextSceneIndex(const LevelRange& levels, int levelNumber, int activeBuildIndex) {
    long long next;
    // The level number decides, not the scene: winning level 5 of 5 already goes to the random
    // draw.
    if (levelNumber < levels.levelCount) {
        next = static_cast<long long>(activeBuildIndex) + 1;
    } else {
        const DrawRange range = RandomLevelRange(levels);
        next = Random::Range(range.first, range.last);
    }
    // Tested before the cast, since activeBuildIndex + 1 can be larger than an int holds.
    if (next < levels.firstSceneIndex || next > 2147483647LL) return levels.firstSceneIndex;
    return levels.OrFirstLevel(static_cast<int>(next));
}

}  // namespace lf
