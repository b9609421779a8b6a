// A body the physics catches gone wrong is said once, by its object path, and stays sane while
// it keeps going wrong; the game plays on.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "support/physics_scene_test.h"

namespace lf::test {
namespace {

class PoseGuard : public PhysicsSceneTest {};

TEST_F(PoseGuard, ABodyThatKeepsGoingWrongIsReportedOnceByItsPathAndStaysAtRest) {
    ASSERT_TRUE(LoadJson(R"({"objects":[{"name":"Arena","children":[
        {"name":"Crate","position":[0,1,0],"components":[{"type":"SphereCollider","fields":{"radius":0.5}},
         {"type":"Rigidbody","fields":{"useGravity":false}}]},
        {"name":"Ball","position":[5,1,0],"components":[{"type":"SphereCollider","fields":{"radius":0.5}},
         {"type":"Rigidbody","fields":{"useGravity":false}}]}]}]})"));
    auto& crate = Get<Rigidbody>("Arena/Crate");
    auto& ball = Get<Rigidbody>("Arena/Ball");
    world.Step(1.0f / 50);
    ball.SetVelocity({1, 0, 0});
    for (int frame = 0; frame < 20; ++frame) {
        crate.SetVelocity({0, 0, 5000});  // faster than anything the game makes, every frame
        world.Step(1.0f / 50);
        EXPECT_TRUE(math::IsFinite(crate.Position()));
        EXPECT_NEAR(crate.Position().z, 0.0f, 1e-3f) << "at its last good pose, frame " << frame;
        EXPECT_EQ(crate.Velocity(), Vec3(0)) << "at rest, frame " << frame;
    }
    ASSERT_EQ(Errors().size(), 1u) << "once, not once per step";
    EXPECT_NE(Errors()[0].find("'Arena/Crate'"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("a speed above the limit"), std::string::npos) << Errors()[0];
    EXPECT_GT(ball.Position().x, 5.3f) << "the other bodies play on";
}

}  // namespace
}  // namespace lf::test
