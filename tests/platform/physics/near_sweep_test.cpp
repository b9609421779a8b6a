// A mover's sweeps test only the bodies gathered near its move. They must meet exactly what a
// sweep through the whole world meets (the same body, fraction, normal and point, to the bit),
// or a character would walk differently for the shortcut; only a drop straight onto the flat top
// of an unturned box is answered in closed form, as near as float rounding allows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/bullet_world.h"

namespace lf {
namespace {

constexpr float kRadius = 0.4f, kHeight = 1.8f;
constexpr std::uint32_t kOwnGroup = 7;
constexpr int kOtherLayer = 5;  // a layer the mover's layer does not meet

BodyDesc Slab(const char* name, MotionType motion, Vec3 at, Vec3 half, std::uint32_t id) {
    BodyDesc d;
    d.name = name;
    d.motion = motion;
    d.position = at;
    BodyPart p;
    p.shape.kind = ShapeDesc::Kind::Box;
    p.shape.halfExtents = half;
    p.id = id;
    d.parts.push_back(p);
    return d;
}

// A tiny course: floor, wall, step, slope, a kinematic box moved since the last step, a
// trigger before a block, a block switched off, one on a layer the mover passes through, the
// mover's own limb inside its capsule, two blocks whose tops meet at one height, a plinth whose
// box sits off its body's origin and a bench of two boxes.
class NearSweepCourse : public ::testing::Test {
protected:
    void SetUp() override {
        LayerMatrix layers;
        layers.SetCollides(0, kOtherLayer, false);
        w.SetLayerMatrix(layers);
        (void)w.CreateBody(Slab("Floor", MotionType::Static, {0, -0.5f, 0}, {30, 0.5f, 30}, 1));
        wall = w.CreateBody(Slab("Wall", MotionType::Static, {3, 2, 0}, {0.5f, 2, 3}, 2));
        (void)w.CreateBody(Slab("Step", MotionType::Static, {0, 0.125f, 4}, {1, 0.125f, 0.5f}, 3));
        BodyDesc slope = Slab("Slope", MotionType::Static, {0, 0, -8}, {2, 0.5f, 2}, 4);
        slope.rotation = glm::angleAxis(20 * math::Deg2Rad, Vec3(1, 0, 0));
        (void)w.CreateBody(slope);
        const BodyHandle crate = w.CreateBody(Slab("Crate", MotionType::Kinematic, {-4, 0.5f, 0}, Vec3(0.5f), 5));
        BodyDesc trigger = Slab("Trigger", MotionType::Static, {-6, 1, -2}, Vec3(0.5f), 6);
        trigger.trigger = true;
        (void)w.CreateBody(trigger);
        (void)w.CreateBody(Slab("Behind", MotionType::Static, {-6, 1, -4}, Vec3(0.5f), 7));
        const BodyHandle off = w.CreateBody(Slab("Off", MotionType::Static, {6, 1, -3}, Vec3(0.5f), 8));
        BodyDesc ghost = Slab("Ghost", MotionType::Static, {6, 1, 3}, Vec3(0.5f), 9);
        ghost.layer = kOtherLayer;
        (void)w.CreateBody(ghost);
        BodyDesc limb = Slab("Limb", MotionType::Dynamic, {0, 1, 0.2f}, Vec3(0.15f), 10);
        limb.characterGroup = kOwnGroup;
        limb.useGravity = false;
        (void)w.CreateBody(limb);
        (void)w.CreateBody(Slab("Left", MotionType::Static, {8, 0.25f, 8}, Vec3(0.5f), 11));
        (void)w.CreateBody(Slab("Right", MotionType::Static, {9, 0.25f, 8}, Vec3(0.5f), 12));
        BodyDesc plinth = Slab("Plinth", MotionType::Static, {4, 0, 8}, {1, 0.25f, 1}, 13);
        plinth.parts[0].position = {0, 0.25f, 0};
        (void)w.CreateBody(plinth);
        BodyDesc bench = Slab("Bench", MotionType::Static, {-4, 0, 8}, {1, 0.25f, 1}, 14);
        bench.parts[0].position = {0, 0.25f, 0};
        bench.parts.push_back(bench.parts[0]);
        bench.parts[1].position = {0, 0.25f, 3};
        bench.parts[1].id = 15;
        (void)w.CreateBody(bench);
        w.Step(1.0f / 60);
        w.MovePose(crate, {-3, 0.5f, 3}, math::Identity());  // fed, no step since
        w.SetInWorld(off, false);
    }

    // Gathers as a mover does for a move from `from` to `to`, then sweeps among those.
    bool NearSweep(const Vec3& from, const Vec3& to, SweepHit& hit) {
        w.GatherNearCapsule(kRadius, kHeight, from, glm::length(to - from) + 0.05f, 0, kOwnGroup, near);
        return w.SweepCapsuleAmong(near, kRadius, kHeight, from, to, hit);
    }

    BulletWorld w;
    BodyHandle wall;
    std::vector<BodyHandle> near;
};

TEST_F(NearSweepCourse, MeetsExactlyWhatTheWholeWorldSweepMeets) {
    const float stand = kHeight / 2 + 0.02f;  // a capsule's centre resting a skin above the floor
    const Vec3 none(0);                       // no normal to check: a rounded edge is met
    struct Case {
        const char* what;
        Vec3 from, to;
        bool hits;
        Vec3 normal;  // roughly, when checked
        bool closedForm = false;  // a drop onto a flat top: equal within rounding, not to the bit
    };
    const Vec3 slopeUp = glm::angleAxis(20 * math::Deg2Rad, Vec3(1, 0, 0)) * Vec3(0, 1, 0);
    const Case cases[] = {
        {"the wall, straight on", {0, stand, 0}, {4, stand, 0}, true, {-1, 0, 0}},
        {"the wall, at an angle", {0, stand, 0}, {4, stand, 2}, true, {-1, 0, 0}},
        {"the step's riser", {0, stand, 2}, {0, stand, 5}, true, none},
        {"down onto the step", {0, 1.6f, 4}, {0, 0.8f, 4}, true, {0, 1, 0}, true},
        {"down onto the step by its rounded rim", {0, 1.6f, 4.495f}, {0, 0.8f, 4.495f}, true, none},
        {"down, the step's top out of reach", {0, 1.6f, 4}, {0, 1.2f, 4}, false, none},
        {"down from sunk into the step's top", {0, 1.1f, 4}, {0, 0.9f, 4}, true, none},
        {"down onto the moved crate", {-3, 2.5f, 3}, {-3, 1.5f, 3}, true, {0, 1, 0}, true},
        {"down onto the plinth's box off its origin", {4.5f, 2, 8.5f}, {4.5f, 1, 8.5f}, true, {0, 1, 0}, true},
        {"down onto the bench of two boxes", {-4, 2, 8}, {-4, 1, 8}, true, {0, 1, 0}},
        {"down onto the slope", {0, 3.5f, -8}, {0, 0, -8}, true, slopeUp},
        {"the crate where it was moved", {-3, stand, 0}, {-3, stand, 4}, true, {0, 0, -1}},
        {"where the crate stood", {-4, stand, -2}, {-4, stand, 2}, false, none},
        {"through the trigger to the block behind", {-6, stand, 0}, {-6, stand, -5}, true, {0, 0, 1}},
        {"a block switched off", {6, stand, -1}, {6, stand, -5}, false, none},
        {"a block of a layer passed through", {6, stand, 1}, {6, stand, 5}, false, none},
        {"two tops at one height", {8.5f, 2.5f, 8}, {8.5f, 0.5f, 8}, true, {0, 1, 0}},
        {"up into the open", {0, stand, 0}, {0, stand + 2, 0}, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SweepHit whole, nearHit;
        const bool wholeHits = w.SweepCapsule(kRadius, kHeight, c.from, c.to, 0, kOwnGroup, whole);
        ASSERT_EQ(wholeHits, c.hits) << "the case shows what it means to";
        if (c.hits && c.normal != none) {
            EXPECT_GT(glm::dot(whole.normal, c.normal), 0.95f);
        }
        ASSERT_EQ(NearSweep(c.from, c.to, nearHit), wholeHits);
        if (!wholeHits) continue;
        if (c.closedForm) {
            EXPECT_NEAR(nearHit.fraction, whole.fraction, 1e-6f);
            EXPECT_LT(glm::length(nearHit.normal - whole.normal), 1e-5f);
            EXPECT_LT(glm::length(nearHit.point - whole.point), 1e-5f);
            continue;
        }
        EXPECT_EQ(nearHit.fraction, whole.fraction);
        EXPECT_EQ(nearHit.normal, whole.normal);
        EXPECT_EQ(nearHit.point, whole.point);
    }
}

// A body switched off, destroyed or switched on again after the gather: the sweep among the
// gathered sees the world as it is, never a body that is gone.
TEST_F(NearSweepCourse, ABodySwitchedOffOrDestroyedAfterTheGatherIsNotMet) {
    const Vec3 from(0, 0.92f, 0), to(4, 0.92f, 0);
    w.GatherNearCapsule(kRadius, kHeight, from, 4.05f, 0, kOwnGroup, near);
    SweepHit hit;
    w.SetInWorld(wall, false);
    EXPECT_FALSE(w.SweepCapsuleAmong(near, kRadius, kHeight, from, to, hit));
    w.SetInWorld(wall, true);
    SweepHit whole;
    ASSERT_TRUE(w.SweepCapsule(kRadius, kHeight, from, to, 0, kOwnGroup, whole));
    ASSERT_TRUE(w.SweepCapsuleAmong(near, kRadius, kHeight, from, to, hit));
    EXPECT_EQ(hit.fraction, whole.fraction);
    w.DestroyBody(wall);
    EXPECT_FALSE(w.SweepCapsuleAmong(near, kRadius, kHeight, from, to, hit));
    EXPECT_FALSE(w.SweepCapsule(kRadius, kHeight, from, to, 0, kOwnGroup, whole));
}

// The gather keeps only what a sweep may meet, and nothing out of its box.
TEST_F(NearSweepCourse, TheGatherListsOnlySolidBodiesTheMoverMeetsWithinReach) {
    w.GatherNearCapsule(kRadius, kHeight, {-6, 0.92f, -1}, 0.5f, 0, kOwnGroup, near);
    ASSERT_EQ(near.size(), 1u) << "the floor alone: the trigger is ignored, the block behind out of reach";
    w.GatherNearCapsule(kRadius, kHeight, {-6, 0.92f, -1}, 2.5f, 0, kOwnGroup, near);
    EXPECT_EQ(near.size(), 2u) << "the block behind, now within reach";
    w.GatherNearCapsule(kRadius, kHeight, {0, 0.92f, 0}, 0.5f, 0, kOwnGroup, near);
    EXPECT_EQ(near.size(), 1u) << "its own limb is never listed";
    w.GatherNearCapsule(kRadius, kHeight, {0, 0.92f, 0}, 0.5f, 0, 0, near);
    EXPECT_EQ(near.size(), 2u) << "another character's limb is";
    w.GatherNearCapsule(kRadius, kHeight, {NAN, 0, 0}, 0.5f, 0, kOwnGroup, near);
    EXPECT_TRUE(near.empty());
}

}  // namespace
}  // namespace lf
