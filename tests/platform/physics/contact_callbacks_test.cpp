// Trigger enter and exit, collision starts, and who hears of them.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/core/field_traits.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

using Strings = std::vector<std::string>;

class ContactCallbacks : public PhysicsScene {};

// Reshapes its body from inside a contact callback, the way game code may.
class Reshaper : public Component {
    LF_COMPONENT(Reshaper, Component)
public:
    int hits = 0;
    Vec3 lastPoint{0};
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        lastPoint = c.contacts[0].point;
        if (hits == 1) {
            GetComponent<Rigidbody>()->gameObject().transform().Find("ArmL")->gameObject().GetComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            (void)GetComponent<Rigidbody>()->Velocity();  // brings the body up to date now
        }
    }
};
LF_REGISTER_COMPONENT(Reshaper)

TEST_F(ContactCallbacks, FallingBallEntersAndLeavesTheZoneOnceThenLandsOnce) {
    Load("trigger_and_contact.json");
    Steps(150);  // falls through the zone, lands, rests for two seconds
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "exit Ball"}));
    EXPECT_EQ(Events("Ball"), (Strings{"enter Zone", "exit Zone", "hit Ground"}));
    EXPECT_EQ(Events("Ground"), (Strings{"hit Ball"}));
    EXPECT_NEAR(Get("Ball").transform().Position().y, 0.25f, 0.03f);
    // The enter and the exit came in different steps, in that order.
    const auto& steps = Get<PhysicsProbe>("Zone").steps;
    EXPECT_LT(steps[0], steps[1]);
}

TEST_F(ContactCallbacks, CollisionCarriesTheOtherSideAndTheImpact) {
    Load("trigger_and_contact.json");
    Steps(150);
    const Collision& c = Get<PhysicsProbe>("Ball").lastCollision;
    EXPECT_EQ(c.Tag(), "Ground");
    EXPECT_EQ(c.rigidbody, nullptr);  // the ground is static
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // from the ground toward the ball
    // It fell about 4.5 m: it met the ground at about 9 m/s, the ground rising toward it.
    EXPECT_GT(c.relativeVelocity.y, 8.0f);
    const Collision& g = Get<PhysicsProbe>("Ground").lastCollision;
    EXPECT_EQ(g.rigidbody, &Get<Rigidbody>("Ball"));
    EXPECT_LT(g.contacts[0].normal.y, -0.9f);
    EXPECT_LT(g.relativeVelocity.y, -8.0f);
}

TEST_F(ContactCallbacks, ALandedBallThatIsLiftedAndDroppedAgainStartsANewContact) {
    Load("trigger_and_contact.json");
    Steps(150);
    Get<Rigidbody>("Ball").SetPosition({5, 1, 5});
    Steps(100);
    EXPECT_EQ(Events("Ground"), (Strings{"hit Ball", "hit Ball"}));
}

TEST_F(ContactCallbacks, LimbsEnteringTogetherArriveAsSeparateEntriesInCreationOrder) {
    Load("limbs_into_zone.json");
    Steps(60);
    // ArmL, ArmR (one body's compound) and Leg (a body of its own) drop into the zone together.
    const auto& zone = Get<PhysicsProbe>("Zone");
    ASSERT_GE(zone.events.size(), 3u);
    EXPECT_EQ((Strings{zone.events[0], zone.events[1], zone.events[2]}), (Strings{"enter ArmL", "enter ArmR", "enter Leg"}));
    EXPECT_EQ(zone.steps[0], zone.steps[2]);
    // A child collider reports on its own object; the body's object hears of its contacts too.
    EXPECT_EQ(Events("Dummy/ArmL")[0], "enter Zone");
    EXPECT_EQ(Events("Dummy/ArmR")[0], "enter Zone");
    Strings dummy = Events("Dummy");
    EXPECT_EQ(std::count(dummy.begin(), dummy.end(), "hit Ground"), 2);  // once per arm
    EXPECT_EQ(std::count(dummy.begin(), dummy.end(), "enter Zone"), 0);
    EXPECT_EQ(Get<Collider>("Dummy/ArmL").AttachedRigidbody(), &Get<Rigidbody>("Dummy"));
    EXPECT_EQ(Get<Collider>("Zone").AttachedRigidbody(), nullptr);
}

TEST_F(ContactCallbacks, ABodyReshapedInsideAContactCallbackKeepsGoing) {
    Load("limbs_into_zone.json");
    Reshaper* r = Get("Dummy").AddComponent<Reshaper>();
    Steps(60);
    EXPECT_GE(r->hits, 2);  // both arms met the ground
    EXPECT_NEAR(r->lastPoint.y, 0.0f, 0.08f);  // first touch: within one step of travel into the floor
    EXPECT_NEAR(Get("Dummy/ArmL").transform().Position().y, 0.25f, 0.05f);  // resting on its new size
}

TEST_F(ContactCallbacks, AStaticTriggerMovedByItsTransformFindsABodyAtRest) {
    Load("trigger_and_contact.json");
    Steps(250);  // the ball has landed and gone to sleep
    ASSERT_TRUE(Get<Rigidbody>("Ball").IsSleeping());
    Get("Zone").transform().SetPosition({0, 0.25f, 0});
    Steps(2);
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "exit Ball", "enter Ball"}));
    Get("Zone").transform().SetPosition({8, 0.25f, 0});
    Steps(2);
    EXPECT_EQ(Events("Zone").back(), "exit Ball");
}

}  // namespace
}  // namespace lf::test

namespace lf::test {
namespace {

class MeshFloor : public PhysicsScene {
protected:
    void SetUp() override { Load("mesh_floor.json"); }
};

TEST_F(MeshFloor, ABallLandsOnTriangles_ItsTriggerReportsTheFloor_ABrokenMeshIsNamed) {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Broken"), std::string::npos);
    Steps(100);
    EXPECT_NEAR(Get("Ball").transform().Position().y, 0.3f, 0.03f);
    // The sensor is a trigger riding on the ball: it follows it and reports what it meets.
    EXPECT_EQ(Events("Ball/Sensor"), (Strings{"enter Floor"}));
    std::vector<Vec3> verts;
    std::vector<int> idx;
    Get<Collider>("Floor").GetWorldTriangles(verts, idx);
    ASSERT_EQ(idx.size(), 6u);
    const Vec3 n = glm::cross(verts[static_cast<size_t>(idx[1])] - verts[static_cast<size_t>(idx[0])],
                              verts[static_cast<size_t>(idx[2])] - verts[static_cast<size_t>(idx[0])]);
    EXPECT_GT(n.y, 0);  // the floor's triangles face up, out of the solid below
}

TEST_F(MeshFloor, RenderingSeesABodyBetweenItsLastTwoSteps) {
    Steps(10);  // falling
    Rigidbody& ball = Get<Rigidbody>("Ball");
    const Vec3 last = ball.Position();
    world.Step(0.01f);  // half a physics step: no step runs
    const Vec3 between = ball.InterpolatedPosition();
    world.Step(0.01f);  // the other half: the next step runs
    EXPECT_LT(ball.Position().y, last.y);
    // Half a step after `last` the frame shows the pose halfway from the step before to `last`.
    EXPECT_LT(between.y, ball.Position().y + (last.y - ball.Position().y) * 2);
    EXPECT_GT(between.y, last.y);
}

}  // namespace
}  // namespace lf::test
