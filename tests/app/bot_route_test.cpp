// The autoplayer's way over the arena: which floor it walks, and the walks it takes round the
// void to a goal it cannot go straight to.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/bot_floors.h"
#include "app/bot_route.h"

namespace lf::bot {
namespace {

// Follows the route from `from` in steps of 0.2 m until it answers zero (there) or gives up;
// where it ended. Every step must stay on walkable floor.
Vec2 WalkRoute(FloorRoute& route, std::span<const FloorPiece> floor, Vec2 from, Vec2 goal, float near,
               std::vector<Vec2>* trail = nullptr) {
    Vec2 at = from;
    for (int i = 0; i < 400; ++i) {
        const Vec2 step = route.Toward(at, goal, near);
        if (step == Vec2(0, 0)) break;
        EXPECT_NEAR(glm::length(step), 1, 1e-4f);
        at += step * 0.2f;
        EXPECT_TRUE(FloorHolds(floor, at, FloorRoute::kMargin - FloorRoute::kCell)) << "off the safe floor at " << at.x << ", " << at.y;
        if (trail) trail->push_back(at);
    }
    return at;
}

TEST(BotRoute, WalksOverTheJointsOfPiecesButNotNearTheirOuterEdges) {
    FloorRoute route;
    route.See(kTwinBridges);
    struct Case {
        const char* what;
        Vec2 at;
        bool walkable;
    };
    for (const Case& c : {
             Case{"mid-arena", {0, -7}, true},
             Case{"where the west bridge meets the south arena", {-4.6f, -3.05f}, true},
             Case{"where it meets the north arena", {-4.6f, 4.05f}, true},
             Case{"mid-bridge", {-4.6f, 0.5f}, true},
             Case{"the bridge's side, 0.4 m in", {-5.6f, 0.5f}, false},
             Case{"the arena's rim, 0.4 m in", {0, -10.6f}, false},
             Case{"the gap between the bridges", {0, 0.5f}, false},
             Case{"the arena's corner beside the bridge", {-3.4f, -3.4f}, false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(route.Walkable(c.at), c.walkable);
    }
    EXPECT_TRUE(route.ClearLine({-4.6f, -7}, {-4.6f, 7})) << "up the bridge";
    EXPECT_FALSE(route.ClearLine({0, -5}, {0, 6})) << "across the gap";
    EXPECT_FALSE(route.ClearLine({0, -5}, {1, -5.4f}) && route.ClearLine({0, -5}, {0, -10.8f})) << "to the rim";
}

TEST(BotRoute, GoesRoundTheVoidByTheNearerBridgeToWhereTheGoalIsNearEnough) {
    FloorRoute route;
    route.See(kTwinBridges);
    struct Case {
        const char* what;
        Vec2 from, goal;
        float near;
        float bridgeX;  // the bridge it must cross (0: none)
    };
    for (const Case& c : {
             Case{"west of centre to the north arena: the west bridge", {-1, -7}, {0, 9}, 0.5f, -4.6f},
             Case{"east of centre: the east bridge", {1.5f, -7}, {0, 9}, 0.5f, 4.6f},
             Case{"to a body at the bridge's far end, from within 6 m of it: no crossing", {-4.6f, -4}, {-3.4f, 4}, 6.0f, 0},
             Case{"the north arena's corner to the south arena's", {6, 11}, {-6, -10}, 0.5f, 4.6f},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> trail;
        const Vec2 end = WalkRoute(route, kTwinBridges, c.from, c.goal, c.near, &trail);
        EXPECT_LE(glm::distance(end, c.goal), c.near + FloorRoute::kCell) << "ended at " << end.x << ", " << end.y;
        bool crossed = false;
        for (const Vec2& p : trail) crossed = crossed || (p.y > -2 && p.y < 3 && std::abs(p.x - c.bridgeX) < 1);
        EXPECT_EQ(crossed, c.bridgeX != 0);
        // Taken straight where the floor allows: not much longer than the way by that bridge.
        const Vec2 via = c.bridgeX != 0 ? Vec2(c.bridgeX, 0.5f) : c.from;
        const float direct = glm::distance(c.from, via) + glm::distance(via, c.goal);
        EXPECT_LT(static_cast<float>(trail.size()) * 0.2f, direct + 2.5f);
    }
}

TEST(BotRoute, AWalkSetOffBeforeTheDistancesReachEveryCellIsTheWalkOfTheWholeLayout) {
    // The distances are laid out from the goal only as far as a walk asks. One route has laid
    // them out everywhere (a walk from an island it cannot reach asked for all of them); the
    // other lays them out afresh for every start. From every start, at the rim and off the
    // floor too, both must set off the same way.
    std::vector<FloorPiece> floor = kTwinBridges;
    floor.push_back({{14, 0}, {2, 2}, 20});  // the island
    const Vec2 goal{-3, 9};
    const float near = 1.5f;
    FloorRoute whole, fresh;
    whole.See(floor);
    fresh.See(floor);
    ASSERT_EQ(whole.Toward({14, 0}, goal, near), Vec2(0, 0));
    int walks = 0;
    for (float x = -8; x <= 8; x += 0.37f)
        for (float z = -12; z <= 12.5f; z += 0.53f) {
            fresh.Toward({0, -7}, {5, -7}, near);  // somewhere else first: a fresh layout for the next
            const Vec2 step = fresh.Toward({x, z}, goal, near);
            ASSERT_EQ(step, whole.Toward({x, z}, goal, near)) << x << ", " << z;
            walks += step != Vec2(0, 0);
        }
    EXPECT_GT(walks, 500) << "most starts have a walk";
}

TEST(BotRoute, AnswersZeroWithNoWayThereOrWhenAlreadyThere) {
    // Two islands with nothing between: from one the other cannot be walked to.
    const std::vector<FloorPiece> islands = {{{0, 0}, {4, 4}, 0}, {{12, 0}, {4, 4}, 0}};
    FloorRoute route;
    route.See(islands);
    EXPECT_EQ(route.Toward({0, 0}, {12, 0}, 1), Vec2(0, 0)) << "another island";
    EXPECT_EQ(route.Toward({0, 0}, {1, 0}, 2), Vec2(0, 0)) << "already near enough";
    EXPECT_EQ(route.Toward({0, 0}, {30, 0}, 1), Vec2(0, 0)) << "a goal beyond every floor";
    // Standing at the rim it steps inward first; a goal over the void with floor near enough
    // is walked to.
    const Vec2 in = route.Toward({3.8f, 0}, {-2, 0}, 0.5f);
    EXPECT_LT(in.x, -0.9f);
    EXPECT_NE(route.Toward({0, 0}, {6, 0}, 3.5f), Vec2(0, 0));
    // A body flung far beyond the grid, or a broken position: no floor, no line, no walk.
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec2 far : {Vec2(3e9f, 0), Vec2(0, -3e9f), Vec2(inf, 0), Vec2(std::nanf(""), 0)}) {
        EXPECT_FALSE(route.Walkable(far)) << far.x << ", " << far.y;
        EXPECT_FALSE(route.ClearLine({0, 0}, far)) << far.x << ", " << far.y;
        EXPECT_EQ(route.Toward(far, {0, 0}, 1), Vec2(0, 0)) << far.x << ", " << far.y;
    }
    // Shown another floor, it lays it out afresh: the islands are joined now.
    std::vector<FloorPiece> joined = islands;
    joined.push_back({{6, 0}, {3, 1.5f}, 0});
    route.See(joined);
    EXPECT_TRUE(route.Walkable({6, 0}));
    EXPECT_NE(route.Toward({0, 0}, {12, 0}, 1), Vec2(0, 0));
    route.See(islands);
    EXPECT_FALSE(route.Walkable({6, 0}));
    // A floor from a scene gone wrong: a piece kilometres wide is laid out in coarser cells; one
    // with no number for a size holds no floor beside good pieces; one of endless size gives no
    // walks at all. None of them breaks anything.
    route.See(std::vector<FloorPiece>{{{0, 0}, {5000, 5000}, 0}});
    EXPECT_TRUE(route.Walkable({100, -2000}));
    EXPECT_NE(route.Toward({0, 0}, {1000, 0}, 30), Vec2(0, 0));
    route.See(std::vector<FloorPiece>{{{0, 0}, {4, 4}, 0}, {{8, 0}, {std::nanf(""), 4}, 0}});
    EXPECT_TRUE(route.Walkable({0, 0}));
    EXPECT_FALSE(route.Walkable({8, 0}));
    route.See(std::vector<FloorPiece>{{{0, 0}, {4, 4}, 0}, {{8, 0}, {std::numeric_limits<float>::infinity(), 4}, 0}});
    EXPECT_FALSE(route.Walkable({0, 0}));
    EXPECT_EQ(route.Toward({0, 0}, {1, 1}, 0.1f), Vec2(0, 0));
}

TEST(BotRoute, FollowsAGoalThatMovesAndTurnedPiecesOfARing) {
    // The eight turned pieces of a ring round a hole, as on the boss's arena.
    std::vector<FloorPiece> ring;
    for (int i = 0; i < 8; ++i) {
        const float yaw = 45.0f * static_cast<float>(i);
        ring.push_back({Rotated({0, 6.5f}, yaw), {3.828f, 2.5f}, yaw});
    }
    FloorRoute route;
    route.See(ring);
    EXPECT_FALSE(route.Walkable({0, 0}));
    EXPECT_TRUE(route.Walkable(Rotated({0, 6.5f}, 22.5f))) << "where two pieces meet";
    // From the south of the ring to the north: round it, either way.
    const Vec2 end = WalkRoute(route, ring, {0, -6.5f}, {0, 6.5f}, 0.5f);
    EXPECT_LE(glm::distance(end, Vec2(0, 6.5f)), 0.5f + FloorRoute::kCell);
    // The goal moves on round the ring: the walk goes after it, not to where it was.
    const Vec2 east = Rotated({0, 6.5f}, 90);
    const Vec2 after = WalkRoute(route, ring, end, east, 0.5f);
    EXPECT_LE(glm::distance(after, east), 0.5f + FloorRoute::kCell);
    // A platform in the hole whose corners just touch the ring's inner edge: the necks there
    // are narrower than a body, with thin wedges of void either side. No walk goes over them.
    ring.push_back({{0, 0}, {3, 3}, 45});
    route.See(ring);
    for (const Vec2 neck : {Vec2(0, -4.1f), Vec2(0, -3.9f), Vec2(0.2f, -4.0f), Vec2(4.0f, 0.1f)})
        EXPECT_FALSE(route.Walkable(neck)) << neck.x << ", " << neck.y;
    EXPECT_TRUE(route.Walkable({0, 0}));
    EXPECT_EQ(route.Toward({0, -6.5f}, {0, 0}, 0.5f), Vec2(0, 0)) << "the platform from the ring";
    EXPECT_EQ(route.Toward({0, 0}, {0, -6.5f}, 0.5f), Vec2(0, 0)) << "the ring from the platform";
    // Standing at the ring's inner rim, the platform's walkable floor 1.5 m off across the gap
    // is no place to step to.
    EXPECT_EQ(route.Toward({-1.6f, -4.1f}, {0, 0}, 0.5f), Vec2(0, 0));
}

}  // namespace
}  // namespace lf::bot
