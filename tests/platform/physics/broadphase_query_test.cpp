// Overlap and penetration queries go through the broadphase: they find what is there, in any
// number of bodies, including a body moved since the last step (its box is refreshed first).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/bullet_world.h"

namespace lf {
namespace {

BodyDesc Block(MotionType motion, Vec3 at, std::uint32_t id, int layer = 0) {
    BodyDesc d;
    d.name = "Block";
    d.motion = motion;
    d.layer = layer;
    d.position = at;
    BodyPart p;
    p.shape.kind = ShapeDesc::Kind::Box;
    p.shape.halfExtents = Vec3(0.5f);
    p.id = id;
    d.parts.push_back(p);
    return d;
}

std::vector<std::uint32_t> Overlap(const BulletWorld& w, Vec3 at, float radius, std::uint32_t layers = ~0u) {
    QueryFilter f;
    f.layerMask = layers;
    std::vector<std::uint32_t> ids{999};  // cleared first, so this must go
    w.OverlapSphere(at, radius, f, ids);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(BroadphaseQueries, OverlapFindsExactlyTheBodiesTouchingTheSphereAmongMany) {
    BulletWorld w;
    // A row of static blocks 2 m apart, ids 1..50, and a moving one on layer 3.
    for (std::uint32_t i = 1; i <= 50; ++i) (void)w.CreateBody(Block(MotionType::Static, {2.0f * i, 0, 0}, i));
    (void)w.CreateBody(Block(MotionType::Kinematic, {20, 0, 0}, 100, 3));
    w.Step(0.02f);
    EXPECT_EQ(Overlap(w, {20, 0, 0}, 0.1f), (std::vector<std::uint32_t>{10, 100}));
    EXPECT_EQ(Overlap(w, {21, 0, 0}, 0.55f), (std::vector<std::uint32_t>{10, 11, 100}));  // faces at 20.5 and 21.5
    EXPECT_EQ(Overlap(w, {21, 0, 0}, 0.45f), (std::vector<std::uint32_t>{}));              // the gap between them
    EXPECT_EQ(Overlap(w, {20, 0, 0}, 0.1f, 1u << 3), (std::vector<std::uint32_t>{100}));  // by layer
    EXPECT_EQ(Overlap(w, {500, 0, 0}, 3.0f), (std::vector<std::uint32_t>{}));
}

TEST(BroadphaseQueries, ABodyMovedSinceTheLastStepIsFoundWhereItNowIs) {
    BulletWorld w;
    const BodyHandle mover = w.CreateBody(Block(MotionType::Kinematic, {0, 0, 0}, 7));
    (void)w.CreateBody(Block(MotionType::Static, {0, -5, 0}, 8));
    w.Step(0.02f);
    w.MovePose(mover, {10, 0, 0}, math::Identity());  // fed, no step yet
    EXPECT_EQ(Overlap(w, {10, 0, 0}, 0.2f), (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(Overlap(w, {0, 0, 0}, 0.2f), (std::vector<std::uint32_t>{}));
    // A capsule standing in the moved block is pushed out of it, and not out of where it was.
    const Vec3 push = w.CapsulePenetration(0.3f, 1.0f, {10.6f, 0, 0}, 0, 0);
    EXPECT_GT(push.x, 0.1f);
    EXPECT_EQ(w.CapsulePenetration(0.3f, 1.0f, {0.6f, 0, 0}, 0, 0), Vec3(0));
    // Taken out of the simulation before the next step, it is found nowhere.
    w.SetInWorld(mover, false);
    EXPECT_EQ(Overlap(w, {10, 0, 0}, 0.2f), (std::vector<std::uint32_t>{}));
    w.SetInWorld(mover, true);
    w.DestroyBody(mover);
    EXPECT_EQ(Overlap(w, {10, 0, 0}, 0.2f), (std::vector<std::uint32_t>{}));
    w.Step(0.02f);
}

}  // namespace
}  // namespace lf
