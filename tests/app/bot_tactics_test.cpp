// The autoplayer's choices, away from any world: the arena's edges as it sees them, when it
// lashes, and when it lets go of a captive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "app/bot_tactics.h"
#include "app/bot_floors.h"

namespace lf::bot {
namespace {


TEST(BotFloor, TellsFloorFromVoidOnARingAndATurnedSquare) {
    struct Case {
        const std::vector<FloorPiece>* floor;
        Vec2 at;
        bool on;
    };
    for (const Case& c : {Case{&kRing, {0, 0}, false}, Case{&kRing, {0, 5}, true}, Case{&kRing, {9.9f, 9.9f}, true},
                          Case{&kRing, {10.1f, 0}, false}, Case{&kRing, {5, 0}, true}, Case{&kDiamond, {0, 4.9f}, true},
                          Case{&kDiamond, {3, 3}, false}, Case{&kDiamond, {2.4f, 2.4f}, true}}) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(OnFloor(*c.floor, c.at), c.on);
    }
    EXPECT_FALSE(OnFloor(kRing, {9.5f, 0}, 1.0f)) << "inside the margin of the edge";
}

TEST(BotFloor, FindsTheNearestVoidWhetherAnEdgeOrTheHole) {
    // On the south strip near the hole: the hole is 1 m north, the outer edge 6 m south.
    EXPECT_NEAR(DistanceToVoid(kRing, {0, -4}, {0, 1}), 1.0f, 0.21f);
    EXPECT_NEAR(DistanceToVoid(kRing, {0, -4}, {0, -1}), 6.0f, 0.21f);
    const Vec2 v = NearestVoidDirection(kRing, {0, -4});
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 1, 1e-4f);
    // Near the east edge of the strip the outer edge wins.
    const Vec2 e = NearestVoidDirection(kRing, {9.5f, -6});
    EXPECT_GT(e.x, 0.9f);
}

TEST(BotFloor, ScansAgreeWithThePointTestOnFloorsOfFewAndOfManyTurnedPieces) {
    // A turned strip laid as narrow tiles: the scans work each piece's turn out once for a floor of
    // up to 32 pieces and turn point by point beyond; both must see the same floor as OnFloor.
    for (const int tiles : {8, 32, 33, 40}) {
        SCOPED_TRACE(::testing::Message() << tiles << " tiles");
        const Vec2 along = glm::normalize(Vec2(1, 1));
        std::vector<FloorPiece> strip;
        for (int i = 0; i < tiles; ++i) strip.push_back({along * (0.5f * static_cast<float>(i)), {0.12f, 0.3f}, 45});
        float stepped = 0;
        while (stepped < 40 && OnFloor(strip, along * stepped)) stepped += 0.2f;
        EXPECT_FLOAT_EQ(DistanceToVoid(strip, {0, 0}, along, 40), stepped);
        EXPECT_NEAR(stepped, 0.5f * static_cast<float>(tiles - 1) + 0.3f, 0.21f);
        // Across the strip the void is near on both sides; along it, far.
        const Vec2 nearest = NearestVoidDirection(strip, along * 1.0f, 10);
        EXPECT_LT(std::abs(glm::dot(nearest, along)), 0.8f);
        EXPECT_NE(HurlDirection(strip, along * 1.0f, along, 1.0f, 0.1f), Vec2(0, 0));
    }
}


// The scans as plain marches of the point test, every point and every direction: what the
// quick ones, which pass over what the floor's depth vouches for, must answer to the bit.
float PlainDistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit) {
    for (float d = 0; d < limit; d += 0.2f)
        if (!OnFloor(floor, from + dir * d)) return d;
    return limit;
}

bool PlainHolds(std::span<const FloorPiece> floor, Vec2 point, float radius) {
    bool holds = OnFloor(floor, point);
    for (int i = 0; i < 16; ++i) holds = holds && OnFloor(floor, point + ScanDirection(i, 16) * radius);
    for (int i = 0; i < 8; ++i) holds = holds && OnFloor(floor, point + ScanDirection(i, 8) * (radius * 0.5f));
    return holds;
}

TEST(BotFloor, QuickScansAnswerAsThePlainMarchesDoAtEveryPointEdgesAndCornersIncluded) {
    std::vector<FloorPiece> turned = {
        {{0, 0}, {4, 2}, 30}, {{3, 3}, {1, 5}, 73}, {{-4, 1}, {2, 2}, -20}, {{0, -5}, {6, 0.8f}, 10}};
    std::vector<FloorPiece> tiles;  // more pieces than the turns worked out once: turned point by point
    for (int i = 0; i < 34; ++i) tiles.push_back({Vec2(0.35f, 0.35f) * static_cast<float>(i - 17), {0.6f, 0.9f}, 45});
    const std::vector<FloorPiece> none;
    // Facings on a direction of the spread, between two (at 149.0625 degrees, and the last just
    // short of straight ahead, the two turns come out exactly equal: the first of the spread
    // wins), short, long and of no heading.
    const Vec2 facings[] = {{0, 1}, Rotated({0, 1}, 2.8125f), Rotated({0, 1}, 149.0625f), {-0.0490686037f, 0.998813272f},
                            Rotated({0, 1}, -39.375f), glm::normalize(Vec2(-0.92f, -0.38f)), {0, 1.3f}, {0, 0}, {1e-3f, 0}};
    const std::vector<FloorPiece>* floors[] = {&none, &kRing, &kDiamond, &kTwinBridges, &turned, &tiles};
    for (const std::vector<FloorPiece>* floor : floors) {
        SCOPED_TRACE(::testing::Message() << floor->size() << " pieces");
        std::vector<Vec2> points;
        for (float x = -12; x <= 12; x += 1.07f)
            for (float z = -12; z <= 12; z += 1.07f) points.push_back({x, z});
        // Each piece's corners and the middles of its edges, on them and a hair either side (of
        // the first few pieces of the tiles: they are alike).
        for (size_t i = 0; i < std::min<size_t>(floor->size(), 6); ++i)
            for (const Vec2 at : {Vec2(1, 1), Vec2(1, -1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, 0), Vec2(0, -1)})
                for (const float out : {0.0f, 1e-4f, -1e-4f, 0.02f, -0.02f})
                    points.push_back((*floor)[i].centre + Rotated(at * ((*floor)[i].halfExtents + out), (*floor)[i].yaw));
        // Each as it is and indexed (a floor of more pieces than the turns worked out once has no index).
        const TurnedFloor quick(*floor);
        TurnedFloor indexing(*floor);
        indexing.Index();
        const TurnedFloor& indexed = indexing;
        int n = 0;
        for (const Vec2 at : points) {
            SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y);
            for (const TurnedFloor* f : {&quick, &indexed}) {
                SCOPED_TRACE(f == &quick ? "not indexed" : "indexed");
                // Margins within the index's reach and beyond it, inside and outside the edges.
                for (const float margin : {-TurnedFloor::kIndexReach - 0.5f, -3.0f, -1.0f, 0.0f, 0.5f})
                    ASSERT_EQ(f->Contains(at, margin), OnFloor(*floor, at, margin)) << "margin " << margin;
                ASSERT_EQ(f->Holds(at, 0.7f), PlainHolds(*floor, at, 0.7f));
            }
            for (const Vec2 dir : {ScanDirection(n % 8, 8), Vec2(0.3f, 1.7f), Vec2(0, 0)}) {
                const float plain = PlainDistanceToVoid(*floor, at, dir, 4);
                for (const TurnedFloor* f : {&quick, &indexed}) ASSERT_EQ(f->DistanceToVoid(at, dir, 4), plain);
            }
            for (const float limit : {2.6f, n % 6 ? 0.0f : 8.0f}) {
                const Vec2 plain = BestDirection(32, [&](Vec2 dir) { return PlainDistanceToVoid(*floor, at, dir, limit); });
                for (const TurnedFloor* f : {&quick, &indexed}) ASSERT_EQ(f->NearestVoidDirection(at, limit), plain) << "limit " << limit;
            }
            const Vec2 facing = facings[n % std::size(facings)];
            for (const float radius : {1.0f, 3.0f, 6.6f})
                for (const float clearance : {1.0f, -0.5f}) {
                    const Vec2 plain = BestDirection(64, [&](Vec2 dir) {
                        return OnFloor(*floor, at + dir * radius, -clearance) ? std::numeric_limits<float>::infinity()
                                                                               : std::abs(SignedTurn(facing, dir));
                    });
                    for (const TurnedFloor* f : {&quick, &indexed})
                        ASSERT_EQ(f->HurlDirection(at, facing, radius, clearance), plain)
                            << "facing " << facing.x << ", " << facing.y << "; radius " << radius << ", clearance " << clearance;
                }
            ++n;
        }
    }
}

TEST(BotFloor, AHurlAimsWhereTheCaptiveAtItsDistanceHangsClearOfTheFloor) {
    struct Case {
        const char* what;
        Vec2 from, facing;
        float radius;
        bool some;
        Vec2 expected;  // when it is exact
    };
    const Vec2 gapward = glm::normalize(Vec2(-0.92f, -0.38f));
    for (const Case& c : {
             Case{"mid-arena, 6 m out straight ahead: the gap between the bridges", {0, -7}, {0, 1}, 6, true, {0, 1}},
             Case{"mid-arena, 1 m out: nowhere", {0, -7}, {0, 1}, 1, false, {}},
             Case{"near the south edge, facing east: a turn toward the south edge", {0, -9.5f}, {1, 0}, 3, true, {}},
             Case{"at the bridge's end facing the narrow gap beside it, 6.6 m out", {3.9f, -2.2f}, gapward, 6.6f, true, {}},
         }) {
        SCOPED_TRACE(c.what);
        const Vec2 d = HurlDirection(kTwinBridges, c.from, c.facing, c.radius, 1.0f);
        ASSERT_EQ(d != Vec2(0, 0), c.some);
        if (!c.some) continue;
        EXPECT_NEAR(glm::length(d), 1, 1e-4f);
        EXPECT_FALSE(OnFloor(kTwinBridges, c.from + d * c.radius, -1.0f)) << "a metre clear of every piece";
        if (c.expected != Vec2(0, 0)) {
            EXPECT_NEAR(d.x, c.expected.x, 0.1f);
            EXPECT_NEAR(d.y, c.expected.y, 0.1f);
        }
    }
    // The least turn of all that reach the void: from east toward the south edge, not past south.
    const Vec2 south = HurlDirection(kTwinBridges, {0, -9.5f}, {1, 0}, 3, 1.0f);
    EXPECT_GT(south.x, 0.2f);
    EXPECT_LT(south.y, -0.7f);
    EXPECT_NEAR(HurlDirection(kTwinBridges, {0, -9.5f}, {-1, 0}, 3, 1.0f).x, -south.x, 1e-4f) << "mirrored facing, mirrored turn";
    // The void nearest the bridge's end lies just beside it, but 6.6 m that way is the arena.
    EXPECT_LT(DistanceToVoid(kTwinBridges, {3.9f, -2.2f}, gapward), 1.0f);
    EXPECT_TRUE(OnFloor(kTwinBridges, Vec2(3.9f, -2.2f) + gapward * 6.6f));
}

TEST(BotFloor, AScanAnswersTheLowestRatedDirectionTheFirstOfEqualsAndZeroWhenNoneWillDo) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int count;
        float (*score)(Vec2);
        Vec2 expected;
    };
    for (const Case& c : {
             Case{"the most eastward of four", 4, [](Vec2 d) { return -d.x; }, {1, 0}},
             Case{"the most southward of four", 4, [](Vec2 d) { return d.y; }, {0, -1}},
             Case{"all alike: the first, straight ahead", 8, [](Vec2) { return 1.0f; }, {0, 1}},
             Case{"only west allowed", 8, [](Vec2 d) { return d.x < -0.9f ? 5.0f : kNever; }, {-1, 0}},
             Case{"none allowed", 8, [](Vec2) { return kNever; }, {0, 0}},
             Case{"north-east and south-west tie: the first, clockwise from ahead", 8,
                  [](Vec2 d) { return std::abs(d.x - d.y); }, glm::normalize(Vec2(1, 1))},
         }) {
        SCOPED_TRACE(c.what);
        const Vec2 d = BestDirection(c.count, c.score);
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-4f);
    }
    // Clockwise from above: the second of four is +x, the third -z.
    EXPECT_NEAR(ScanDirection(1, 4).x, 1, 1e-5f);
    EXPECT_NEAR(ScanDirection(2, 4).y, -1, 1e-5f);
    // The void scan always answers: straight ahead when no void lies within its limit.
    EXPECT_EQ(NearestVoidDirection(kRing, {0, -6.5f}, 0.5f), Vec2(0, 1));
}

TEST(BotFloor, ClockwiseFromAboveIsAPositiveTurn) {
    EXPECT_NEAR(SignedTurn({0, 1}, {1, 0}), 90, 1e-4f);   // forward to right
    EXPECT_NEAR(SignedTurn({0, 1}, {-1, 0}), -90, 1e-4f);
    EXPECT_NEAR(std::abs(SignedTurn({0, 1}, {0, -1})), 180, 1e-4f);
}

class BotTactics : public ::testing::Test {
protected:
    View Seen(Vec2 opponent, bool holding = false) {
        opponents = {{opponent, {0, -1}, false}};
        View v;
        v.time = time;
        v.position = {0, -4};
        v.facing = {0, 1};
        v.reach = 7;
        v.holding = holding;
        v.opponents = opponents;
        v.floor = kRing;
        return v;
    }
    Stick Next(View v) {
        time += 1.0 / 60;
        v.time = time;
        return tactics.Decide(v);
    }
    // Plays on with the body following the stick: it faces the way the stick points and walks
    // 5 m/s at full deflection, never off the floor. Until the stick is let go or `frames`
    // pass; answers whether it was let go.
    bool Follow(View& v, int frames) {
        for (int i = 0; i < frames; ++i) {
            const Stick s = Next(v);
            if (!s.pressed) return true;
            if (glm::length(s.direction) > 1e-4f) v.facing = glm::normalize(s.direction);
            v.position += s.direction * (5.0f / 60);
            EXPECT_TRUE(FloorHolds(v.floor, v.position, 0.3f)) << "at the edge at " << v.position.x << ", " << v.position.y;
        }
        return false;
    }
    Tactics tactics;
    std::vector<OpponentSeen> opponents;
    std::vector<Vec2> pickups;
    double time = 0;
};

TEST_F(BotTactics, WalksAtATargetOutOfReachAndLetsGoOnceItIsInTheKillRange) {
    View far = Seen({0, 9});
    far.position = {0, -9};  // 18 m short of it, the hole between: it sets off round the hole at once
    Stick s = Next(far);
    EXPECT_TRUE(s.pressed);
    EXPECT_NEAR(glm::length(s.direction), 1, 1e-4f);
    EXPECT_GT(s.direction.y, 0.5f);
    EXPECT_GT(std::abs(s.direction.x), 0.3f);
    EXPECT_GE(DistanceToVoid(kRing, far.position, s.direction, 8), 8) << "past the hole's corner, not into it";
    // With the hole 1 m ahead it goes round it by the ring, at full stride, never into it.
    s = Next(Seen({0, 9}));
    EXPECT_TRUE(s.pressed);
    EXPECT_NEAR(glm::length(s.direction), 1, 1e-4f);
    EXPECT_GE(DistanceToVoid(kRing, {0, -4}, s.direction, Tactics::kEdgeMargin + 0.5f), Tactics::kEdgeMargin + 0.5f);
    EXPECT_GT(s.direction.y, -0.1f) << "as near its target's way as the floor allows";
    s = Next(Seen({0.3f, 1}));  // 5 m ahead, on the facing line: release
    EXPECT_FALSE(s.pressed);
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Lashed);
}

TEST_F(BotTactics, ATargetInReachButOffToTheSideIsTurnedToNotLashedAt) {
    View v = Seen({3, -5.5f});
    v.position = {0, -6.5f};  // mid-strip, 3.5 m from either void
    const Stick s = Next(v);  // 3.2 m away, 3 m to the right
    EXPECT_TRUE(s.pressed);
    EXPECT_GT(s.direction.x, 0);
    EXPECT_LT(glm::length(s.direction), 0.2f) << "close enough: it turns on the spot";
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Hunt);
}

TEST_F(BotTactics, HoldingItTurnsTowardTheVoidAndHurlsWhenTheCaptiveHangsOverIt) {
    Next(Seen({0, 9}));
    Next(Seen({0.3f, 1}));  // lash
    View v = Seen({0.3f, 1}, true);
    Stick s = Next(v);  // the catch: aim at the hole, 1 m north
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Aim);
    EXPECT_TRUE(s.pressed);
    EXPECT_GT(s.direction.y, 0.99f);
    s = Next(v);
    EXPECT_TRUE(s.pressed) << "not yet over the void, aimed only a moment";
    v.captiveOverVoid = true;
    s = Next(v);
    EXPECT_FALSE(s.pressed);
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Hurled);
}

TEST_F(BotTactics, HoldingACaptiveFarOutItSwingsItToAVoidItCanReachNotTheNearestEdge) {
    // At the east bridge's end with a captive 6.6 m out on the arena, facing the narrow gap
    // beside the bridge: letting go there drops the captive back on the arena, every time.
    Next(Seen({0, 9}));
    const Vec2 gapward = glm::normalize(Vec2(-0.92f, -0.38f));
    View v = Seen({3.9f - 6.07f, -2.2f - 2.5f}, true);
    v.floor = kTwinBridges;
    v.position = {3.9f, -2.2f};
    v.facing = gapward;
    v.captiveDistance = 6.6f;
    Stick s = Next(v);
    ASSERT_EQ(tactics.CurrentPhase(), Tactics::Phase::Aim);
    ASSERT_TRUE(s.pressed);
    const Vec2 aim = s.direction;
    EXPECT_FALSE(OnFloor(kTwinBridges, v.position + aim * 6.6f, -Tactics::kHurlClearance));
    EXPECT_GT(std::abs(SignedTurn(gapward, aim)), 30) << "a real turn away from the gap beside it";
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Next(v).pressed) << "still facing the gap after " << i << " frames";
    // Turned to that line, it lets go; or as soon as the captive swings out over the void.
    v.facing = aim;
    s = Next(v);
    EXPECT_FALSE(s.pressed);
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Hurled);
}

TEST_F(BotTactics, EachHurlThatLandsOnTheFloorMakesItWaitLongerBeforeLashingFromAPoorSpot) {
    // Mid-strip with an opponent 1.5 m ahead: nothing caught there can reach a void, so it only
    // lashes out of impatience; a hurl back onto the floor doubles that wait, one over the void
    // brings it back.
    auto hunted = [&](bool overVoid) {
        View v = Seen({0, -5});
        v.position = {0, -6.5f};
        const double start = time;
        while (Next(v).pressed && time - start < 30) {}
        const double waited = time - start;
        v.holding = true;
        v.captiveDistance = 1.5f;
        v.captiveOverVoid = overVoid;
        while (Next(v).pressed && time - start < 60) {}
        EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Hurled);
        v.holding = false;
        v.captiveDistance = 0;
        for (int i = 0; i < 30; ++i) Next(v);  // the rest after a hurl
        return waited;
    };
    const double first = hunted(false);
    EXPECT_NEAR(first, Tactics::kImpatience, 0.1);
    EXPECT_NEAR(hunted(false), 2 * Tactics::kImpatience, 0.6) << "after one hurl onto the floor";
    EXPECT_NEAR(hunted(true), 3 * Tactics::kImpatience, 0.6) << "after two";
    EXPECT_NEAR(hunted(false), Tactics::kImpatience, 0.6) << "a hurl over the void forgives them";
}

TEST_F(BotTactics, StepsOutOfTheLineOfALashingOpponentToTheSideWithTheMoreFloor) {
    struct Case {
        const char* what;
        Vec2 me;
        Vec2 opponent;
        bool lashing;
        float stepX;  // 0: no dodge
    };
    const Case cases[] = {
        // It faces south: its right is west.
        {"dead in its line, floor both ways: to its right", {1, -6.5f}, {1, 1.5f}, true, -1},
        {"near the east edge of the strip: to the west", {8.6f, -6.5f}, {8.6f, 1.5f}, true, -1},
        {"already left of its line: on to its left", {0.8f, -6.5f}, {0, 1.5f}, true, 1},
        {"not lashing: no dodge", {1, -6.5f}, {1, 1.5f}, false, 0},
        {"out of its line", {3, -6.5f}, {0, 1.5f}, true, 0},
        {"behind it", {1, -6.5f}, {1, -8.5f}, true, 0},
        {"beyond its reach", {1, -6.5f}, {1, 4}, true, 0},
    };
    for (const Case& c : cases) {
        View v = Seen(c.opponent);
        v.position = c.me;
        opponents[0].lashing = c.lashing;
        const Vec2 d = Tactics::Dodge(v);
        EXPECT_NEAR(d.x, c.stepX, 1e-4f) << c.what;
        EXPECT_NEAR(d.y, 0, 1e-4f) << c.what;
    }
    // And the stick takes it while hunting: full deflection, not a lash.
    View v = Seen({1, 1.5f});
    v.position = {1, -6.5f};
    opponents[0].lashing = true;
    const Stick s = Next(v);
    EXPECT_TRUE(s.pressed);
    EXPECT_NEAR(s.direction.x, -1, 1e-4f);
}

TEST_F(BotTactics, StepsInFromTheEdgeOnlyWhileAnOpponentCouldCatchIt) {
    View v = Seen({4, -7});
    v.position = {0, -9.2f};  // 0.8 m from the south edge
    Stick s = Next(v);
    EXPECT_TRUE(s.pressed);
    EXPECT_GT(s.direction.y, 0.8f) << "inward, away from the edge";
    v = Seen({-8, 8});
    v.position = {0, -9.2f};  // nobody within reach: hunt as usual
    EXPECT_EQ(Tactics::AwayFromEdge(v), Vec2(0, 0));
    s = Next(v);
    EXPECT_TRUE(s.pressed);
    EXPECT_LT(s.direction.x, 0);
    // On a bridge 3 m wide there is no inside to step into: it hunts along it.
    const std::vector<FloorPiece> bridge = {{{0, 0}, {1.5f, 10}, 0}};
    v = Seen({0.5f, 6});
    v.floor = bridge;
    v.position = {-0.6f, -2};
    EXPECT_EQ(Tactics::AwayFromEdge(v), Vec2(0, 0));
}

TEST_F(BotTactics, HandsOffWhileCaughtOrLimp) {
    View v = Seen({0, 9});
    v.free = false;
    EXPECT_FALSE(Next(v).pressed);
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Hunt);
}

TEST_F(BotTactics, APropInReachNearerThanEveryOpponentIsTheTargetOneOutOfReachIsNot) {
    struct Case {
        Vec2 prop;
        bool turnsToProp;
    };
    // From the middle of the south strip facing north, an opponent 5.8 m off to the north-east;
    // props west of it: one nearer, one out of reach, one in reach but farther than the opponent.
    for (const Case& c : {Case{{-3, -5.5f}, true}, Case{{-9.5f, -9.5f}, false}, Case{{-6, -6.5f}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.prop.x << ", " << c.prop.y);
        tactics.Reset();
        View v = Seen({3, -1.5f});
        v.position = {0, -6.5f};
        const std::vector<Vec2> props = {c.prop};
        v.props = props;
        const Stick s = Next(v);
        ASSERT_TRUE(s.pressed);
        EXPECT_EQ(s.direction.x < 0, c.turnsToProp);  // the prop lies west, the opponent east
    }
}

TEST_F(BotTactics, HoldingABombItTurnsTowardTheNearestOpponentAndKeepsItOverTheVoid) {
    Next(Seen({0, 9}));
    View v = Seen({-6, -4}, true);  // the opponent due west, the hole 1 m north
    v.captiveIsBomb = true;
    Stick s = Next(v);
    EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Aim);
    EXPECT_TRUE(s.pressed);
    EXPECT_LT(s.direction.x, -0.99f);
    v.captiveOverVoid = true;  // swinging over the hole is no reason to let a bomb go
    EXPECT_TRUE(Next(v).pressed);
}

TEST_F(BotTactics, FetchesABodyItCannotReachFromWhereItStandsOverTheFloorAndLashesIt) {
    struct Case {
        const char* what;
        Vec2 me, opponent;
        bool down;
        float reach;
    };
    for (const Case& c : {
             Case{"knocked out at the far end of the west bridge, 8.9 m off", {-4.6f, -4.7f}, {-3.4f, 4}, true, 8.5f},
             Case{"limp on the far arena, the gap between", {0, -7}, {0, 10}, true, 7},
             Case{"standing idle on the far arena", {1, -7}, {2, 10}, false, 7},
         }) {
        SCOPED_TRACE(c.what);
        tactics.Reset();
        View v = Seen(c.opponent);
        opponents[0].down = c.down;
        v.floor = kTwinBridges;
        v.position = c.me;
        v.reach = c.reach;
        const Stick first = Next(v);
        ASSERT_TRUE(first.pressed);
        EXPECT_NEAR(glm::length(first.direction), 1, 1e-4f) << "a full stride";
        // Into the gap would be straight at it; the first step keeps to the floor.
        EXPECT_GE(DistanceToVoid(kTwinBridges, c.me, first.direction, 2), 2);
        ASSERT_TRUE(Follow(v, 20 * 60)) << "never lashed; stopped at " << v.position.x << ", " << v.position.y;
        EXPECT_EQ(tactics.CurrentPhase(), Tactics::Phase::Lashed);
        EXPECT_LE(glm::distance(v.position, c.opponent), c.reach);
        const Vec2 offset = c.opponent - v.position;
        EXPECT_GT(glm::dot(glm::normalize(offset), v.facing), 0.95f) << "facing it as it lets go";
    }
    // At the bridge's foot with the void near: a standing opponent that close could catch and
    // fling it, so it steps in from the edge first; one knocked out is no threat.
    tactics.Reset();
    View v = Seen({-3.4f, 4});
    v.floor = kTwinBridges;
    v.position = {-4.2f, -4.3f};  // 1.6 m from the notch of void beside the bridge's foot
    v.reach = 8.5f;
    const Vec2 toward = glm::normalize(Vec2(-3.4f, 4) - v.position);
    const Vec2 away = Tactics::AwayFromEdge(v);
    ASSERT_NE(away, Vec2(0, 0));
    EXPECT_EQ(Next(v).direction, away) << "standing: in from the edge first";
    EXPECT_LT(glm::dot(away, toward), 0);
    opponents[0].down = true;
    EXPECT_EQ(Tactics::AwayFromEdge(v), Vec2(0, 0));
    EXPECT_GT(glm::dot(Next(v).direction, toward), 0.9f) << "down: up the bridge to it";
}

TEST_F(BotTactics, WalksToAPickupOnlyWithNoFightAtHandAndOnlyOverSafeFloor) {
    struct Case {
        const char* what;
        Vec2 pickup;
        Vec2 opponent;
        bool down;
        bool toPickup;
    };
    // From the middle of the south strip; pickups lie west, the opponents east.
    for (const Case& c : {
             Case{"nobody near", {-5, -6.5f}, {8, 8}, false, true},
             Case{"a standing opponent within its whip's reach of us", {-5, -6.5f}, {4, -3}, false, false},
             Case{"a limp opponent in our reach: lash it first", {-5, -6.5f}, {3, -6.5f}, true, false},
             Case{"a limp opponent far off", {-5, -6.5f}, {8, 8}, true, true},
             Case{"the pickup on the rim, a step from the void", {-9.8f, -6.5f}, {8, 8}, false, false},
         }) {
        SCOPED_TRACE(c.what);
        tactics.Reset();
        View v = Seen(c.opponent);
        opponents[0].down = c.down;
        v.position = {0, -6.5f};
        pickups = {c.pickup};
        v.pickups = pickups;
        const Stick s = Next(v);
        ASSERT_TRUE(s.pressed);
        EXPECT_EQ(s.direction.x < 0, c.toPickup) << s.direction.x << ", " << s.direction.y;
        if (c.toPickup) {
            EXPECT_NEAR(glm::length(s.direction), 1, 1e-4f);
        }
    }
    // One across the hole is walked to round it, and taken.
    tactics.Reset();
    View v = Seen({8, 8});
    v.position = {0, -6.5f};
    pickups = {{-1, 6.5f}};
    v.pickups = pickups;
    for (int i = 0; i < 15 * 60 && glm::distance(v.position, pickups[0]) > 0.6f; ++i) {
        const Stick s = Next(v);
        ASSERT_TRUE(s.pressed);
        v.position += s.direction * (5.0f / 60);
        ASSERT_TRUE(FloorHolds(kRing, v.position, 0.3f)) << v.position.x << ", " << v.position.y;
    }
    EXPECT_LE(glm::distance(v.position, pickups[0]), 0.6f);
}

TEST_F(BotTactics, GivesUpAPickupItCannotReachButAFightInBetweenStartsItsPatienceAfresh) {
    const auto headsForPickup = [&](View v) { return Next(v).direction.x < 0; };
    View v = Seen({8, 8});
    v.position = {0, -6.5f};
    pickups = {{-5, -6.5f}};  // a walk the body never makes: the test holds it where it is
    v.pickups = pickups;
    for (double start = time; time - start < 6;) ASSERT_TRUE(headsForPickup(v));
    // An opponent comes near for a second: it turns to that.
    View fight = v;
    opponents[0].position = {4, -4};
    for (double start = time; time - start < 1;) Next(fight);
    ASSERT_FALSE(headsForPickup(fight));
    opponents[0].position = {8, 8};
    // Once the lash it may have made is over, it walks to the pickup again, with the whole
    // patience before it, and only then leaves it for good.
    while (!headsForPickup(v)) ASSERT_LT(time, 10) << "never went back to the pickup";
    for (double start = time; time - start < Tactics::kPickupPatience - 0.1;) ASSERT_TRUE(headsForPickup(v)) << time;
    for (double start = time; time - start < 0.2;) Next(v);
    EXPECT_FALSE(headsForPickup(v)) << "given up: on to the opponent";
    for (double start = time; time - start < 3;) ASSERT_FALSE(headsForPickup(v));
}

}  // namespace
}  // namespace lf::bot
