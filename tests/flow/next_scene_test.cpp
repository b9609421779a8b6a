// The choice of the next level scene: authored order, then the random range, and our rules
// for short level lists and indices that name no level.
#include <gtest/gtest.h>

#include <map>

#include "flow/next_scene.h"
#include "platform/core/random.h"

namespace lf {
namespace {

struct OrderCase {
    const char* what;
    LevelRange levels;
    int levelNumber;
    int activeIndex;
    int expected;
};

TEST(NextScene, AuthoredLevelsFollowInBuildOrder) {
    const OrderCase cases[] = {
        {"level 1 of 10 -> next build index", {1, 10, 11}, 1, 1, 2},
        {"level 9 of 10 -> the last authored level", {1, 10, 11}, 9, 9, 10},
        // The stored number decides, not the scene index: level 4 played in scene 7.
        {"number below count in a random scene", {1, 10, 11}, 4, 7, 8},
        {"active scene is the last level: next names no level", {1, 3, 4}, 1, 3, 1},
        {"build list shorter than levelCount", {1, 10, 4}, 3, 3, 1},
        {"active scene outside the levels (opened by index)", {1, 3, 6}, 1, 4, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseNextSceneIndex(c.levels, c.levelNumber, c.activeIndex), c.expected) << c.what;
}

// Draws the next index many times and counts each value.
std::map<int, int> Histogram(const LevelRange& levels, int levelNumber, int activeIndex, int draws) {
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[ChooseNextSceneIndex(levels, levelNumber, activeIndex)];
    return counts;
}

struct DrawCase {
    const char* what;
    LevelRange levels;
    int levelNumber;
    int first;  // every value of [first, last] must come up, nothing else
    int last;
};

TEST(NextScene, RandomDrawCoversItsRangeUniformly) {
    const DrawCase cases[] = {
        {"N = levelCount: any level but the first two, the last included", {1, 10, 11}, 10, 3, 10},
        {"N = 25: the same range", {1, 10, 11}, 25, 3, 10},
        {"three levels: only the third is left", {1, 3, 4}, 3, 3, 3},
        {"two levels (our rule): both authored levels", {1, 2, 3}, 2, 1, 2},
        {"one level (our rule): always that one", {1, 1, 2}, 5, 1, 1},
        {"no levels: the first scene index", {1, 0, 2}, 1, 1, 1},
        {"first level at build index 4", {4, 5, 9}, 6, 6, 8},
    };
    constexpr int kDraws = 8000;
    for (const auto& c : cases) {
        Random::InitState(1234);
        const auto counts = Histogram(c.levels, c.levelNumber, c.levels.firstSceneIndex + 2, kDraws);
        const int values = c.last - c.first + 1;
        EXPECT_EQ(static_cast<int>(counts.size()), values) << c.what;
        for (const auto& [index, n] : counts) {
            EXPECT_GE(index, c.first) << c.what;
            EXPECT_LE(index, c.last) << c.what;
            // Uniform: each value within 15 % of its share.
            EXPECT_NEAR(n, kDraws / values, kDraws / values * 0.15) << c.what << " index " << index;
        }
    }
}

TEST(NextScene, SameSeedSameSequence) {
    const LevelRange levels{1, 10, 11};
    Random::InitState(99);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(ChooseNextSceneIndex(levels, 12, 5));
    Random::InitState(99);
    for (int i = 0; i < 20; ++i) b.push_back(ChooseNextSceneIndex(levels, 12, 5));
    EXPECT_EQ(a, b);
}

TEST(NextScene, IndicesThatNameNoLevelOpenTheFirstLevel) {
    const LevelRange levels{1, 3, 4};
    const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {2, 2},  {3, 3},
                                         {4, 1},  {-7, 1}, {2147483647, 1}, {-2147483647 - 1, 1}};
    for (const auto& [stored, expected] : cases) EXPECT_EQ(levels.OrFirstLevel(stored), expected) << stored;
    // A range that runs past the 32-bit limit stays well-defined.
    const LevelRange huge{2147483640, 100, 3};
    EXPECT_FALSE(huge.IsLevel(2147483647));
    EXPECT_EQ(ChooseNextSceneIndex(huge, 1, 2147483647), 2147483640);
}

}  // namespace
}  // namespace lf
