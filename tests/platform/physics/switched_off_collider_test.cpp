// A collider switched off keeps its own body out of the world and brings the same body back
// when switched on: nothing is built in play, and what touches it hears of it afresh.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace lf::test {
namespace {

using Strings = std::vector<std::string>;

// A ball resting inside a floor-level zone; a blast trigger that starts switched off, on a
// kinematic body like a bomb's; a character's mover; two crates over the floor.
constexpr const char* kScene = R"({"name": "Switched off", "objects": [
  {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "Zone", "position": [0, 0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2], "isTrigger": true}},
                  {"type": "PhysicsProbe"}]},
  {"name": "Ball", "position": [0, 0.25, 0],
   "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.25}},
                  {"type": "PhysicsProbe"}]},
  {"name": "Bomb", "position": [0, 0.5, 0],
   "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                  {"type": "SphereCollider", "enabled": false, "fields": {"radius": 1, "isTrigger": true}},
                  {"type": "PhysicsProbe"}]},
  {"name": "Walker", "position": [6, 0, 0],
   "components": [{"type": "CharacterMover", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}}]},
  {"name": "CrateA", "position": [10, 2, 0],
   "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
  {"name": "CrateB", "position": [12, 2, 0],
   "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}
]})";

class SwitchedOffCollider : public PhysicsScene {
protected:
    void SetUp() override { ASSERT_TRUE(LoadJson(kScene)); }
    BulletWorld& backend() { return physics().BackendInternal(); }
    std::vector<Collider*> Around(const Vec3& at) {
        std::vector<Collider*> found;
        Physics::OverlapSphere(at, 0.3f, found);
        return found;
    }
    bool Finds(const Vec3& at, const Collider& c) {
        const std::vector<Collider*> found = Around(at);
        return std::find(found.begin(), found.end(), &c) != found.end();
    }
};

TEST_F(SwitchedOffCollider, ATriggerSwitchedOffAndOnKeepsItsBodyAndReportsItsOccupantAfresh) {
    Steps(10);
    BoxCollider& zone = Get<BoxCollider>("Zone");
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball"}));
    const BodyHandle body = physics().BodyOf(zone);
    const int bodies = backend().BodyCount();
    ASSERT_TRUE(backend().InWorld(body));

    zone.SetEnabled(false);
    EXPECT_FALSE(backend().InWorld(body));  // at once, not at the next step
    EXPECT_EQ(physics().ColliderById(zone.CreationId()), nullptr);
    EXPECT_FALSE(Finds({0, 0.5f, 0}, zone));
    Steps(5);
    // It leaves without an exit, as a destroyed collider does; nothing touches it meanwhile.
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball"}));
    EXPECT_EQ(Events("Ball"), (Strings{"enter Zone", "hit Ground"}));

    zone.SetEnabled(true);
    EXPECT_TRUE(Finds({0, 0.5f, 0}, zone));
    Steps(2);
    EXPECT_EQ(physics().BodyOf(zone), body);
    EXPECT_EQ(backend().BodyCount(), bodies);
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "enter Ball"}));  // once, not once per step
    EXPECT_EQ(Events("Ball"), (Strings{"enter Zone", "hit Ground", "enter Zone"}));

    // Moved while off, it comes back where it is now: no ghost at the old place, no pair with
    // the ball it left, and a plain exit when the ball is taken out of it later.
    zone.SetEnabled(false);
    Get("Zone").transform().SetPosition({3, 0.5f, 0});
    zone.SetEnabled(true);
    Steps(2);
    EXPECT_EQ(physics().BodyOf(zone), body);
    EXPECT_FALSE(Finds({0, 0.5f, 0}, zone));
    EXPECT_TRUE(Finds({3, 0.5f, 0}, zone));
    EXPECT_EQ(Events("Zone").size(), 2u);
    Get<Rigidbody>("Ball").SetPosition({3, 0.25f, 0});
    Steps(2);
    Get<Rigidbody>("Ball").SetPosition({-3, 0.25f, 0});
    Steps(2);
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "enter Ball", "enter Ball", "exit Ball"}));
}

TEST_F(SwitchedOffCollider, ATriggerOffInTheSceneHasItsBodyReadyAndGoesWithItsObject) {
    Steps(1);
    SphereCollider& blast = Get<SphereCollider>("Bomb");
    const BodyHandle body = physics().BodyOf(blast);
    ASSERT_NE(body, kNoBody);  // built with the level
    EXPECT_FALSE(backend().InWorld(body));
    EXPECT_FALSE(Finds({0, 0.5f, 0}, blast));
    Steps(5);
    EXPECT_TRUE(Events("Bomb").empty());
    const int bodies = backend().BodyCount();

    // Switched on (a bomb let go): the same body, where its carrier is now, pairing with what
    // it overlaps there, in creation order.
    Get("Bomb").transform().SetPosition({0, 0.6f, 0});
    blast.SetEnabled(true);
    Steps(2);
    EXPECT_EQ(physics().BodyOf(blast), body);
    EXPECT_EQ(backend().BodyCount(), bodies);
    EXPECT_NEAR(backend().GetPose(body).position.y, 0.6f, 1e-5f);
    EXPECT_EQ(Events("Bomb"), (Strings{"enter Ground", "enter Zone", "enter Ball"}));
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "enter Bomb"}));

    // Spent and switched off, then its object goes: the body goes too, and its slot is free.
    blast.SetEnabled(false);
    world.DestroyImmediate(&Get("Bomb"));
    EXPECT_EQ(backend().BodyCount(), bodies - 2);  // the blast and the carrier's own body
    EXPECT_FALSE(backend().IsValid(body));
    Steps(2);
    EXPECT_EQ(Events("Zone"), (Strings{"enter Ball", "enter Bomb"}));
}

TEST_F(SwitchedOffCollider, AMoverSwitchedOffAndOnComesBackWhereItsCharacterStandsNow) {
    Steps(2);
    CharacterMover& mover = Get<CharacterMover>("Walker");
    const BodyHandle capsule = physics().BodyOf(mover);
    ASSERT_NE(capsule, kNoBody);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &mover);

    mover.SetEnabled(false);  // gone limp
    EXPECT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &Get("Ground"));
    Get("Walker").transform().SetPosition({-6, 0, 4});  // flung and landed elsewhere
    Steps(3);
    mover.SetEnabled(true);  // stands up
    EXPECT_EQ(physics().BodyOf(mover), capsule);
    ASSERT_TRUE(Physics::Raycast({-6, 5, 4}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &mover);
    EXPECT_FALSE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, hit) && hit.collider == &mover);
    EXPECT_NEAR(glm::distance(backend().GetPose(capsule).position, mover.CapsuleCentre()), 0.0f, 1e-5f);
    // And it walks from there.
    mover.Move({1, 0, 0});
    EXPECT_NEAR(Get("Walker").transform().Position().x, -5.0f, 1e-3f);
}

TEST_F(SwitchedOffCollider, BodiesThatLostTheirOnlyColliderFallAndOneGivenItBackLands) {
    Steps(60);
    ASSERT_NEAR(Get("CrateA").transform().Position().y, 0.5f, 0.03f);
    // Both grab points lose their colliders (a spent bomb's): both bodies now have no shape.
    Get<BoxCollider>("CrateA").SetEnabled(false);
    Get<BoxCollider>("CrateB").SetEnabled(false);
    Steps(30);
    EXPECT_LT(Get("CrateA").transform().Position().y, 0.0f);
    EXPECT_LT(Get("CrateB").transform().Position().y, 0.0f);
    // One gets its collider back above the floor: it lands again; the other keeps falling.
    Get<Rigidbody>("CrateA").SetPosition({10, 2, 0});
    Get<Rigidbody>("CrateA").SetVelocity(Vec3(0));
    Get<BoxCollider>("CrateA").SetEnabled(true);
    Steps(60);
    EXPECT_NEAR(Get("CrateA").transform().Position().y, 0.5f, 0.03f);
    EXPECT_LT(Get("CrateB").transform().Position().y, -5.0f);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace lf::test
