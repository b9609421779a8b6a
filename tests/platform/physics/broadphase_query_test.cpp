// Overlap and penetration queries go through the broadphase: they find what is there, in any
// number of bodies, including a body moved since the last step (its box is refreshed first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// A part resized keeps its kind and its shape object (the detection box growing after a kill):
// queries and pairs see the new size at once, whether the part sits at the body's origin or
// off it; a part that changes kind is built anew and is just as right.
TEST(BroadphaseQueries, APartResizedOrReshapedIsFoundAtItsNewSize) {
    struct Case {
        const char* what;
        Vec3 offset;
        ShapeDesc::Kind kind;  // of the resized part
    };
    for (const Case& c : {Case{"box at the origin", Vec3(0), ShapeDesc::Kind::Box},
                          Case{"box off the origin", Vec3(0, 0, 2), ShapeDesc::Kind::Box},
                          Case{"box become a sphere", Vec3(0), ShapeDesc::Kind::Sphere},
                          Case{"sphere", Vec3(0, 0, 2), ShapeDesc::Kind::Sphere},
                          Case{"capsule", Vec3(0), ShapeDesc::Kind::Capsule}}) {
        SCOPED_TRACE(c.what);
        BulletWorld w;
        BodyDesc d = Block(MotionType::Kinematic, {0, 0, 0}, 7);
        d.trigger = true;
        d.parts[0].position = c.offset;
        if (c.kind != ShapeDesc::Kind::Box && std::string(c.what) != "box become a sphere") d.parts[0].shape.kind = c.kind;
        const BodyHandle h = w.CreateBody(d);
        w.Step(0.02f);
        const Vec3 probe = c.offset + Vec3(1.2f, 0, 0);
        EXPECT_EQ(Overlap(w, probe, 0.1f), (std::vector<std::uint32_t>{}));
        std::vector<BodyPart> parts = d.parts;
        parts[0].shape.kind = c.kind;
        parts[0].shape.halfExtents = Vec3(1.5f);
        parts[0].shape.radius = 1.5f;
        parts[0].shape.height = 3.0f;
        w.SetParts(h, parts);
        EXPECT_EQ(Overlap(w, probe, 0.1f), (std::vector<std::uint32_t>{7}));
        EXPECT_EQ(Overlap(w, c.offset + Vec3(1.8f, 0, 0), 0.1f), (std::vector<std::uint32_t>{}));
        w.Step(0.02f);
        parts[0].shape.halfExtents = Vec3(0.5f);
        parts[0].shape.radius = 0.5f;
        parts[0].shape.height = 1.0f;
        w.SetParts(h, parts);
        EXPECT_EQ(Overlap(w, probe, 0.1f), (std::vector<std::uint32_t>{}));
        EXPECT_EQ(Overlap(w, c.offset + Vec3(0.4f, 0, 0), 0.05f), (std::vector<std::uint32_t>{7}));
    }
}

// A trigger of a character is not seen by that character's own mover; changed in place when
// the mover leaves (group 0) and comes back, the pair goes and comes back with it.
TEST(BroadphaseQueries, ATriggerChangingCharacterGroupPairsAfreshWithTheMover) {
    BulletWorld w;
    BodyDesc mover = Block(MotionType::Kinematic, {0, 0, 0}, 1);
    mover.mover = true;
    mover.characterGroup = 1;
    (void)w.CreateBody(mover);
    BodyDesc hit = Block(MotionType::Kinematic, {0.2f, 0, 0}, 2);
    hit.trigger = true;
    hit.characterGroup = 1;
    const BodyHandle trigger = w.CreateBody(hit);
    auto paired = [&] {
        w.Step(0.02f);
        return std::any_of(w.Contacts().begin(), w.Contacts().end(),
                           [](const ContactData& c) { return (c.idA == 1 && c.idB == 2) || (c.idA == 2 && c.idB == 1); });
    };
    EXPECT_FALSE(paired());
    w.SetCharacterGroup(trigger, 0);
    EXPECT_TRUE(paired());
    w.SetCharacterGroup(trigger, 1);
    EXPECT_FALSE(paired());
}

}  // namespace
}  // namespace lf
