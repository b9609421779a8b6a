#pragma once
// The choice of the level scene that follows a won level: the authored levels in build order,
// then random ones among them while the level number keeps counting.
namespace lf {

struct LevelRange {
    int firstSceneIndex = 0;  // build index of level 1
    int levelCount = 0;       // authored levels, at firstSceneIndex .. firstSceneIndex + levelCount - 1
    int buildCount = 0;       // scenes in the build list

    // True when `buildIndex` is an authored level that the build list holds.
    bool IsLevel(int buildIndex) const;
    // `buildIndex` when it names a level, otherwise the first level.
    int OrFirstLevel(int buildIndex) const;
};

// The half-open range [first, last) of the random draw once the authored levels are used up:
// every level except the first two. Our rule: with fewer than three levels that range is empty,
// so the draw covers all authored levels instead.
struct DrawRange {
    int first;
    int last;
};
DrawRange RandomLevelRange(const LevelRange& levels);

// The build index to open after winning level `levelNumber` in the scene at `activeBuildIndex`.
// Draws from lf::Random once the authored levels are used up. A result that names no level
// opens the first level (our rule).
int ChooseNextSceneIndex(const LevelRange& levels, int levelNumber, int activeBuildIndex);

}  // namespace lf
