// Bodies: the kinematic switch, explosions, the layer table, destruction, late physics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics_test_support.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/explosion_force.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

class Bodies : public PhysicsScene {
protected:
    void SetUp() override {
        // This scene's own table: ragdolls fall through the ground.
        LayerMatrix layers;
        ASSERT_TRUE(layers.Load(nlohmann::json::parse(R"({"physics": {"ignore": [["Ragdoll", "Ground"]]}})"), world.Layers(),
                                "test")
                        .Ok());
        physics().SetLayerMatrix(layers);
        Load("bodies.json");
    }
};

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndFallsOnceLetGo) {
    Rigidbody& crate = Get<Rigidbody>("Crate");
    Steps(25);
    EXPECT_FLOAT_EQ(crate.Position().y, 2.0f);  // held where its transform is
    // Moved by its transform at 2 m/s, it gets that velocity and keeps it when let go.
    for (int i = 0; i < 10; ++i) {
        Get("Crate").transform().Translate({0.04f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(crate.Velocity().x, 2.0f, 0.01f);
    crate.SetIsKinematic(false);
    Steps(5);
    EXPECT_NEAR(crate.Velocity().x, 2.0f, 0.05f);
    EXPECT_LT(crate.Velocity().y, -0.5f);
    EXPECT_LT(Get("Crate").transform().Position().y, 2.0f);  // the transform follows the body
    // Held again: it stops where it is and stays.
    crate.SetIsKinematic(true);
    const Vec3 held = Get("Crate").transform().Position();
    Steps(20);
    EXPECT_EQ(Get("Crate").transform().Position(), held);
    EXPECT_NEAR(glm::length(crate.Velocity()), 0.0f, 1e-4f);
}

TEST_F(Bodies, ExplosionImpulseFallsOffLinearlyToTheRadius) {
    struct Case {
        float distance;
        float share;  // of the full impulse
    };
    for (const Case c : {Case{0.001f, 1.0f}, Case{2.5f, 0.5f}, Case{1.25f, 0.75f}, Case{5.0f, 0.0f}, Case{7.0f, 0.0f}}) {
        const Vec3 push = ExplosionPush({c.distance, 0, 0}, 100, Vec3(0), 5, 0);
        EXPECT_NEAR(glm::length(push), 100 * c.share, 0.05f) << c.distance;
        if (c.share > 0) {
            EXPECT_GT(push.x, 0) << c.distance;
        }
    }
    // The upward modifier lowers the centre the push comes from: level bodies get lifted.
    const Vec3 lifted = ExplosionPush({2.5f, 0, 0}, 100, Vec3(0), 5, 2.5f);
    EXPECT_NEAR(glm::length(lifted), 50, 0.05f);
    EXPECT_NEAR(lifted.y, lifted.x, 1e-3f);  // 45 degrees up
    // Through a body: an impulse of half the force at half the radius, as a velocity change.
    Rigidbody& ball = Get<Rigidbody>("Ball");
    ball.AddExplosionForce(40, ball.Position() - Vec3(2.5f, 0, 0), 5, 0, ForceMode::Impulse);
    EXPECT_NEAR(ball.Velocity().x, 40 * 0.5f / 2, 1e-3f);
}

TEST_F(Bodies, TheLayerTableAndQueryMasksDecideWhatMeets) {
    // The table lets the ragdoll layer pass through the ground.
    Steps(60);
    EXPECT_LT(Get("Ghost").transform().Position().y, -2.0f);
    EXPECT_NEAR(Get("Ball").transform().Position().y, 0.5f, 0.03f);
    std::vector<Collider*> found;
    Physics::OverlapSphere({5, 0.5f, 0}, 0.6f, LayerMaskOf({"Grabable"}), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), &Get("Ball"));
    Physics::OverlapSphere({5, 0.5f, 0}, 0.6f, LayerMaskOf({"Default"}), found);
    EXPECT_TRUE(found.empty());
    Physics::OverlapSphere({5, 0.5f, 0}, 0.6f, found);
    EXPECT_EQ(found.size(), 2u);  // the ball and the ground beneath it
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.rigidbody, &Get<Rigidbody>("Ball"));
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 10, hit, ~LayerMaskOf({"Grabable"})));
    EXPECT_EQ(&hit.collider->gameObject(), &Get("Ground"));
}

TEST_F(Bodies, AnObjectMovedToAnotherLayerInPlayMeetsWhatThatLayerMeets) {
    Steps(40);
    ASSERT_NEAR(Get("Ball").transform().Position().y, 0.5f, 0.03f);
    Get("Ball").layer = NameToLayer("Ragdoll");  // nothing else tells the physics
    Steps(30);
    EXPECT_LT(Get("Ball").transform().Position().y, -1.0f);
}

TEST_F(Bodies, ADestroyedObjectsBodyLeavesTheWorldAtOnce) {
    Steps(2);
    const int before = physics().BackendInternal().BodiesInSimulation();
    world.DestroyImmediate(&Get("Ball"));
    EXPECT_EQ(physics().BackendInternal().BodiesInSimulation(), before - 1);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 4.4f));
    // A deferred destruction takes the body at the end of the frame it takes effect in.
    world.Destroy(&Get("Crate"));
    EXPECT_EQ(physics().BackendInternal().BodiesInSimulation(), before - 1);
    world.Step(0.02f);
    EXPECT_EQ(physics().BackendInternal().BodiesInSimulation(), before - 2);
    // A disabled collider goes at once too, and comes back when enabled.
    BoxCollider& ground = Get<BoxCollider>("Ground");
    ground.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    ground.SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(Bodies, ABodyGoneWrongIsResetToItsLastGoodPoseAndNothingElseIsTouched) {
    Steps(10);
    Rigidbody& ghost = Get<Rigidbody>("Ghost");
    Rigidbody& ball = Get<Rigidbody>("Ball");
    const Vec3 ghostBefore = ghost.Position();
    ghost.SetVelocity({0, 0, 5000});  // finite but far beyond anything the game makes
    Steps(1);
    EXPECT_EQ(Get("Ghost").transform().Position(), ghostBefore);
    EXPECT_EQ(ghost.Velocity(), Vec3(0));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Ghost"), std::string::npos);
    // Values that are not numbers never get in.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ball.SetVelocity({nan, 0, 0});
    ball.AddForce({0, nan, 0}, ForceMode::Impulse);
    Get("Crate").transform().SetPosition({nan, 2, 0});  // a kinematic body fed a broken pose
    Steps(5);
    EXPECT_EQ(Errors().size(), 4u);
    EXPECT_TRUE(math::IsFinite(ball.Position()) && math::IsFinite(ball.Velocity()));
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.03f);
    std::vector<Collider*> found;
    Physics::OverlapSphere({0, 2, 0}, 0.2f, found);  // the crate stayed where it last was
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(Bodies, ALevelsBodiesAreBuiltInTheFrameThatLoadsIt) {
    // Not by the first step or query of play, which would then pay for the whole level.
    EXPECT_EQ(physics().BackendInternal().BodyCount(), 4);
    EXPECT_NE(physics().BodyOf(Get<Rigidbody>("Ball")), kNoBody);
    EXPECT_NE(physics().BodyOf(Get<BoxCollider>("Ground")), kNoBody);
}

TEST(PhysicsModuleLate, ComponentsLoadedBeforeThePhysicsModuleGetBodies) {
    World world;
    std::string error;
    ASSERT_TRUE(Succeeded(world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/physics/bodies.json", 1)));
    world.Step(0.02f);
    PhysicsModule& physics = world.AddModule<PhysicsModule>(world);
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_EQ(physics.BackendInternal().BodyCount(), 4);
    EXPECT_NEAR(world.Find("Ghost")->transform().Position().y, 0.5f, 0.03f);  // it fell and landed
    // And objects made later, in code, too.
    GameObject* rock = world.CreateObject("Rock");
    rock->transform().SetPosition({10, 3, 0});
    rock->AddComponent<Rigidbody>();
    rock->AddComponent<SphereCollider>();
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_NEAR(rock->transform().Position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace lf::test
