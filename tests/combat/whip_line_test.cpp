// The whip line: the 13-point curve, the straight whip, the retract with its rolled end, and
// the wound whip of a limp captive.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "combat/whip_line.h"
#include "platform/render/line_renderer.h"

namespace lf::test {
namespace {

// Most of these tests wire a WhipLine by hand to a small object tree and read back what it did to
// the line, the rolled end and the whip objects; the first calls the curve sampler alone. DrawLine
// and DrawLocalLine leave a shape in the renderer, DisappearLine starts a retract by setting
// rollWhip to 1, and later Step calls carry it out, so a test draws, then retracts, then steps.
// The point count tells the shapes apart: 13 for the curve, 2 for the straight or retracting whip,
// 1 for a whip put away.
TEST(WhipCurve, ThirteenSamplesEndAHairShortOfTheTarget) {
    std::array<Vec3, WhipLine::kCurvePoints> out{};
    const Vec3 p0(0, 0, 0), target(0, 0, 12);
    ASSERT_EQ(WhipLine::SampleCurve(p0, Vec3(0, 0, 6), target, out), 13);
    // Single-precision steps of one twelfth: the last t is 0.99999988, not 1.
    float t = 0;
    // Adds step by step on purpose: each addition rounds, while a single multiplication by 12
    // would round once and could give another value.
    for (int i = 0; i < 12; ++i) t += WhipLine::kCurveStep;
    EXPECT_EQ(t, 0.99999988f);
    // The strict comparison pins the unclamped last t: 12 * 0.99999988 is about 11.9999986. The
    // tolerance check below it bounds the shortfall.
    EXPECT_LT(out[12].z, 12.0f);
    EXPECT_NEAR(out[12].z, 12.0f, 1e-5f);
    EXPECT_EQ(out[0], p0);
    // Control point at the midpoint: a straight line of evenly spaced points.
    for (int i = 0; i < 13; ++i) EXPECT_NEAR(out[static_cast<size_t>(i)].z, static_cast<float>(i), 1e-4f) << i;
    // A bent one: the quadratic curve's midpoint is a quarter of the way to the control point.
    WhipLine::SampleCurve(p0, Vec3(4, 0, 6), target, out);
    // At t = 1/2 the weights of start, control and target are 1/4, 1/2 and 1/4, so x = 4 / 2 = 2
    // and z = 6 / 2 + 12 / 4 = 6.
    EXPECT_NEAR(out[6].x, 2.0f, 1e-4f);
    EXPECT_NEAR(out[6].z, 6.0f, 1e-4f);
}

// A character's whip parts: a handle in the hand, the hold point ahead, the line with its
// rolled end, the carried whip and the wound whip.
class WhipScene : public CombatScene {
protected:
    void SetUp() override {
        // Char stands at x = 2, so its children's local and world positions differ (the hand is at
        // 2.3, 1.2, 0.2 in the world) and a mix-up of the two spaces shows.
        ASSERT_TRUE(LoadJson(R"({"objects":[
          {"name":"Char","position":[2,0,0],"children":[
            {"name":"Hand","position":[0.3,1.2,0.2]},
            {"name":"EndLine","position":[0,1.5,4]},
            {"name":"Line","position":[0,1.2,0.3],"components":[{"type":"LineRenderer"}],
             "children":[{"name":"Roll","active":false}]},
            {"name":"WhipBody"},
            {"name":"WhipWaist","active":false}]},
          {"name":"Captive","position":[1,0.5,6]}]})"));
        whip.line = &Get<LineRenderer>("Char/Line");
        whip.handle = &Get("Char/Hand").transform();
        whip.endLine = &Get("Char/EndLine").transform();
        whip.roll = &Get("Char/Line/Roll");
        whip.whipBody = &Get("Char/WhipBody");
        whip.whipWaist = &Get("Char/WhipWaist");
        // One point is the put-away state the tests start from. This has to follow the wiring
        // above, because line() reads whip.line.
        line().SetPositionCount(1);
    }
    LineRenderer& line() { return *whip.line.Get(); }
    GameObject& roll() { return *whip.roll.Get(); }
    Vec3 At(const char* path) { return Get(path).transform().Position(); }
    // One whip step at 60 frames a second, on a frame that is no look frame.
    void Step(const WhipHolder& holder = {}) { whip.Step(holder, 1, 6, 1.0f / 60); }
    // The fields are the state, the ragdoll flag, the captive and whether the whip has reached it,
    // so Holding(false) differs from Holding() in the last one alone.
    WhipHolder Holding(bool ready = true) {
        return {CharacterState::GrabbedOpponent, false, &Get("Captive").transform(), ready};
    }

    WhipLine whip;
};

TEST_F(WhipScene, TheCurveRunsFromTheHandleToTheTargetInWorldSpace) {
    whip.DrawLine(At("Captive"));
    ASSERT_EQ(line().PositionCount(), 13);
    EXPECT_TRUE(line().useWorldSpace);
    EXPECT_EQ(line().GetPosition(0), At("Char/Hand"));
    // The last sample stops just short of t = 1, so the end is compared with a tolerance while the
    // first point must match exactly.
    EXPECT_NEAR(math::Distance(line().GetPosition(12), At("Captive")), 0, 1e-4f);
    // Without a set fraction the control point lies halfway: from (2.3, 1.2, 0.2) to (2, 1.5, 4)
    // that is (2.15, 1.35, 2.1).
    EXPECT_EQ(whip.Point2, At("Char/Hand") + (At("Char/EndLine") - At("Char/Hand")) * 0.5f);
}

TEST_F(WhipScene, TheControlPointFractionIsClampedToTheSegment) {
    struct Case {
        float point2Pos;
        float share;  // of the way from the handle to endLine
    };
    // Fractions below 0 stay on the handle and those above 1 on endLine; 0.25 gives (2.225, 1.275,
    // 1.15).
    for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{3, 1}}) {
        whip.Point2Pos = c.point2Pos;
        whip.DrawLine(At("Captive"));
        const Vec3 expected = At("Char/Hand") + (At("Char/EndLine") - At("Char/Hand")) * c.share;
        EXPECT_NEAR(math::Distance(whip.Point2, expected), 0, 1e-5f) << c.point2Pos;
    }
}

TEST_F(WhipScene, TheStraightWhipSticksOutAlongTheLinesForwardInItsOwnSpace) {
    whip.DrawLocalLine(WhipLine::StraightLength(7));
    EXPECT_FALSE(line().useWorldSpace);
    ASSERT_EQ(line().PositionCount(), 2);
    EXPECT_EQ(line().GetPosition(0), Vec3(0));
    EXPECT_FLOAT_EQ(line().GetPosition(1).z, 3.67f);
    EXPECT_EQ(whip.throwEndPos, Vec3(0, 0, 7 - 3.33f));
    // Local points follow the line's transform: the tip lies ahead of the line object.
    EXPECT_NEAR(math::Distance(line().WorldPosition(1), At("Char/Line") + Vec3(0, 0, 3.67f)), 0, 1e-5f);
}

TEST_F(WhipScene, RetractingTheStraightWhipEndsOnItsEighthFrameAt60FramesASecond) {
    whip.DrawLocalLine(5);
    // Hidden first, so that its return at the end of the retract can be seen.
    whip.whipBody->SetActive(false);
    whip.DisappearLine();
    ASSERT_EQ(whip.rollWhip, 1);
    // rollWhip falls by 8 a second, which is 8/60 a frame: after seven steps 4/60 is left, and the
    // eighth takes it below zero.
    const float expected[] = {1, 52.0f / 60, 44.0f / 60, 36.0f / 60, 28.0f / 60, 20.0f / 60, 12.0f / 60, 4.0f / 60};
    for (int frame = 0; frame < 8; ++frame) {
        // Read before the step, because a step draws with the current value and then lowers it.
        // The second frame draws 5 * 52/60, about 4.33.
        const float r = whip.rollWhip;
        EXPECT_NEAR(r, expected[frame], 1e-5f) << frame;
        Step();
        if (frame < 7) {
            EXPECT_TRUE(roll().ActiveSelf()) << frame;
            EXPECT_EQ(line().PositionCount(), 2) << frame;
            EXPECT_NEAR(line().GetPosition(1).z, 5 * r, 1e-5f) << frame;
            EXPECT_NEAR(roll().transform().LocalPosition().z, 5 * r, 1e-5f) << frame;
            EXPECT_NEAR(roll().transform().LocalScale().x, 0.5f + (1 - r), 1e-5f) << frame;
            EXPECT_FALSE(whip.whipBody->ActiveSelf()) << frame;
        }
    }
    EXPECT_LE(whip.rollWhip, 0);
    EXPECT_EQ(line().PositionCount(), 1);
    EXPECT_FALSE(roll().ActiveSelf());
    EXPECT_TRUE(whip.whipBody->ActiveSelf());
    Step();  // nothing more happens
    EXPECT_EQ(line().PositionCount(), 1);
}

TEST_F(WhipScene, TheRolledEndStartsAtHalfSizeAndGrowsAsItComesHome) {
    whip.DrawLocalLine(5);
    whip.DisappearLine();
    Step();
    EXPECT_FLOAT_EQ(roll().transform().LocalScale().y, 0.5f);
    for (int i = 0; i < 5; ++i) Step();
    // The sixth step draws after five decreases, so the scale is 0.5 + 40/60, about 1.17.
    EXPECT_NEAR(roll().transform().LocalScale().z, 0.5f + 5 * 8.0f / 60, 1e-5f);
}

TEST_F(WhipScene, RetractingTheCurveJumpsToTheHoldPointAndSlidesBackToTheHandle) {
    whip.DrawLine(At("Captive"));
    const Vec3 start = line().GetPosition(0);
    whip.DisappearLine();
    Step();
    ASSERT_EQ(line().PositionCount(), 2);
    EXPECT_EQ(line().GetPosition(0), start);  // the leading point is kept
    EXPECT_NEAR(math::Distance(line().GetPosition(1), At("Char/EndLine")), 0, 1e-5f);
    EXPECT_NEAR(math::Distance(roll().transform().Position(), At("Char/EndLine")), 0, 1e-5f);
    Step();
    const Vec3 s = At("Char/Hand"), e = At("Char/EndLine");
    // The second step draws at 52/60 of the way out from the handle, which puts z at 0.2 + 3.8 *
    // 52/60, about 3.49.
    EXPECT_NEAR(math::Distance(line().GetPosition(1), s + (e - s) * (52.0f / 60)), 0, 1e-5f);
}

TEST_F(WhipScene, RetractingAStowedWhipChangesNothing) {
    // If the retract ran anyway, its last frame would switch this object on; hidden, it gives that
    // away.
    whip.whipBody->SetActive(false);
    whip.DisappearLine();
    EXPECT_EQ(whip.rollWhip, 0);
    Step();
    EXPECT_FALSE(roll().ActiveSelf());
    EXPECT_FALSE(whip.whipBody->ActiveSelf());  // left as it was
    EXPECT_EQ(line().PositionCount(), 1);
}

TEST_F(WhipScene, TheCurveIsRefreshedOnlyWhileHoldingACaptiveTheWhipHasReached) {
    struct Case {
        WhipHolder holder;
        bool drawn;
    };
    const Transform* captive = &Get("Captive").transform();
    for (const Case c : {Case{Holding(true), true}, Case{Holding(false), false},
                         Case{{CharacterState::GrabbedOpponent, false, nullptr, true}, false},
                         Case{{CharacterState::Normal, false, captive, true}, false},
                         Case{{CharacterState::Throw, false, captive, true}, false}}) {
        // Back to one point for each case, so that 13 points can come only from this case's step.
        line().SetPositionCount(1);
        Step(c.holder);
        EXPECT_EQ(line().PositionCount(), c.drawn ? 13 : 1) << static_cast<int>(c.holder.state);
    }
}

TEST_F(WhipScene, ARetractWhileStillHoldingCutsTheCurveEachFrameThenTheCurveComesBack) {
    whip.whipBody->SetActive(false);
    Step(Holding());
    whip.DisappearLine();
    for (int frame = 0; frame < 8; ++frame) {
        // The holder would have the curve drawn, yet each of these steps ends with the retract's
        // two points: a running retract has the last word.
        Step(Holding());
        if (frame < 7) {
            EXPECT_EQ(line().PositionCount(), 2) << frame;
        }
    }
    EXPECT_EQ(line().PositionCount(), 1);
    EXPECT_TRUE(whip.whipBody->ActiveSelf());
    Step(Holding());
    EXPECT_EQ(line().PositionCount(), 13);
    EXPECT_TRUE(whip.whipBody->ActiveSelf());
}

TEST_F(WhipScene, TheWoundWhipShowsOnLookFramesExactlyWhileALimpCaptive) {
    struct Case {
        CharacterState state;
        bool ragdoll;
        bool shown;
    };
    for (const Case c : {Case{CharacterState::IsGrabbed, true, true}, Case{CharacterState::IsGrabbed, false, false},
                         Case{CharacterState::Ragdoll, true, false}, Case{CharacterState::Normal, false, false}}) {
        // Starts from the wrong value, so the look frame has to write the flag itself.
        whip.whipWaist->SetActive(!c.shown);
        EXPECT_TRUE(whip.Step({c.state, c.ragdoll, nullptr, false}, 12, 6, 1.0f / 60));
        EXPECT_EQ(whip.whipWaist->ActiveSelf(), c.shown) << static_cast<int>(c.state);
        // Off the cadence nothing is looked at.
        EXPECT_FALSE(whip.Step({c.state, c.ragdoll, nullptr, false}, 13, 6, 1.0f / 60));
        // Set wrong again: frame 14 is no multiple of 6, so the value must survive the step. With
        // a cadence of 2 the same frame is a look frame and corrects it.
        whip.whipWaist->SetActive(!c.shown);
        whip.Step({c.state, c.ragdoll, nullptr, false}, 14, 6, 1.0f / 60);
        EXPECT_EQ(whip.whipWaist->ActiveSelf(), !c.shown);
        // Opponents look on even frames.
        EXPECT_TRUE(whip.Step({c.state, c.ragdoll, nullptr, false}, 14, 2, 1.0f / 60));
        EXPECT_EQ(whip.whipWaist->ActiveSelf(), c.shown);
    }
}

}  // namespace
}  // namespace lf::test
