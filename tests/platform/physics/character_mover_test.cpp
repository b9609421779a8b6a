// The capsule mover against a wall, a step it can climb and a block it cannot.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"

namespace lf::test {
namespace {

class CharacterMoverScene : public PhysicsScene {
protected:
    void SetUp() override {
        Load("mover_course.json");
        Steps(1);
    }
    CharacterMover& mover() { return Get<CharacterMover>("Player"); }
    // Walks like the game does: a horizontal move plus a push down, once per 60 Hz frame.
    void Walk(const Vec3& velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            mover().Move((velocity + Vec3(0, -9.81f, 0)) * (1.0f / 60));
            world.Step(1.0f / 60);
        }
    }
    Vec3 at() { return Get("Player").transform().Position(); }
};

TEST_F(CharacterMoverScene, StandsOnTheGroundIgnoringItsOwnLimbsAndDetector) {
    Walk({0, 0, 0}, 5);
    EXPECT_TRUE(mover().IsGrounded());
    EXPECT_NEAR(at().y, 0.02f, 0.03f);  // resting a skin width above the floor
    Walk({0, 0, 2}, 30);                // its own hip and detection box sit inside and ahead of it
    EXPECT_NEAR(at().z, 1.0f, 0.05f);
}

TEST_F(CharacterMoverScene, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Walk({4, 0, 4}, 60);  // the wall's face is at x = 2.5
    EXPECT_NEAR(at().x, 2.5f - 0.4f - 0.02f, 0.03f);
    EXPECT_GT(at().z, 3.5f);  // most of the along-wall part survives the slide
    EXPECT_TRUE(mover().Flags() & CollisionSides);
    EXPECT_NEAR(at().y, 0.02f, 0.03f);  // never climbs it
}

TEST_F(CharacterMoverScene, ClimbsAStepLowerThanItsStepOffset) {
    Walk({0, 0, 3}, 120);  // the 0.25 m step spans z 5..7
    EXPECT_GT(at().z, 5.5f);
    EXPECT_NEAR(at().y, 0.25f + 0.02f, 0.03f);
    EXPECT_TRUE(mover().IsGrounded());
}

TEST_F(CharacterMoverScene, StopsAtABlockHigherThanItsStepOffset) {
    Get("Player").transform().SetPosition({-6, 0, 0});
    Walk({0, 0, 3}, 120);  // the 0.6 m block spans z 5..7
    EXPECT_NEAR(at().z, 5.0f - 0.4f - 0.02f, 0.03f);
    EXPECT_NEAR(at().y, 0.02f, 0.03f);
    EXPECT_TRUE(mover().Flags() & CollisionSides);
}

TEST_F(CharacterMoverScene, WalksUpASlopeWithinItsLimitButNotASteeperOne) {
    Get("Player").transform().SetPosition({12, 0, 0});
    Walk({0, 0, 3}, 300);  // 20 degrees, from z = 9.7 on
    EXPECT_GT(at().y, 1.0f);
    EXPECT_TRUE(mover().IsGrounded());
    EXPECT_NEAR(mover().Velocity().z, 3 * std::cos(20 * math::Deg2Rad), 0.3f);
    Get("Player").transform().SetPosition({-14, 0, 0});
    Walk({0, 0, 3}, 200);  // 60 degrees
    EXPECT_LT(at().y, 0.3f + 0.05f);
    EXPECT_LT(at().z, 10.0f);
}

TEST_F(CharacterMoverScene, DisabledItNeitherMovesNorBlocks) {
    mover().SetEnabled(false);
    EXPECT_EQ(mover().Move({1, 0, 0}), CollisionNone);
    EXPECT_EQ(at(), Vec3(0));
    // The other side sees no capsule: a ray along its height meets nothing of it.
    EXPECT_FALSE(Physics::Raycast({-2, 0.3f, 0}, {1, 0, 0}, 2.3f));
    mover().SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({-2, 0.3f, 0}, {1, 0, 0}, 2.3f));
}

// Set by its transform (a respawn, a drag), a mover is where queries look at once, not at its
// place of the last step: rays, overlaps and another mover's sweep all meet it there.
TEST_F(CharacterMoverScene, QueriesSeeItWhereItWasPutThisFrame) {
    Get("Player").transform().SetPosition({0, 0, -2});  // no step in between
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 0.3f, -2}, {1, 0, 0}, 2.3f, hit));
    EXPECT_EQ(hit.collider, &mover());
    EXPECT_NEAR(hit.point.x, -0.4f, 0.02f);
    EXPECT_FALSE(Physics::Raycast({-2, 0.3f, 0}, {1, 0, 0}, 2.3f)) << "nothing is left where it stood";
    std::vector<Collider*> found;
    Physics::OverlapSphere({0, 0.3f, -2}, 0.2f, found);
    EXPECT_EQ(found, std::vector<Collider*>{&mover()});

    GameObject* other = world.CreateObject("Other");
    other->transform().SetPosition({0, 0, -5});
    auto* walker = other->AddComponent<CharacterMover>();
    walker->SetRadius(0.4f);
    walker->SetHeight(1.8f);
    walker->SetCenter({0, 0.9f, 0});
    walker->SetSkinWidth(0.02f);
    Get("Player").transform().SetPosition({0, 0, -3});  // moved again, still no step
    walker->Move({0, 0, 3});
    EXPECT_NEAR(other->transform().Position().z, -3 - 0.8f, 0.05f) << "stopped at the capsule where it is now";
}

}  // namespace
}  // namespace lf::test
