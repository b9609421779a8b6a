// Joints: a drive that turns a limb to its target rotation, limits, fixed joints.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/physics/configurable_joint.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

float AngleBetween(const Quat& a, const Quat& b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))) * math::Rad2Deg;
}

class Joints : public PhysicsScene {
protected:
    void SetUp() override {
        Load("drive_joint.json");
        Steps(1);
    }
    ConfigurableJoint& joint() { return Get<ConfigurableJoint>("Arm"); }
};

TEST_F(Joints, ADriveTurnsTheLimbToItsTargetRotationAndHoldsIt) {
    ASSERT_TRUE(joint().IsBuilt());
    EXPECT_LT(AngleBetween(joint().CurrentRotation(), math::Identity()), 0.5f);  // built at rest
    const Vec3 anchor = Get("Arm").transform().TransformPoint({-0.4f, 0, 0});
    for (const Vec3 euler : {Vec3(0, 50, 0), Vec3(30, 0, 40), Vec3(0, 0, -60), Vec3(0, 0, 0)}) {
        const Quat target = math::Euler(euler);
        joint().SetTargetRotation(target);
        Steps(100);
        EXPECT_LT(AngleBetween(joint().CurrentRotation(), target), 2.0f) << euler.x << " " << euler.y << " " << euler.z;
        // The torso is still and its frame is the world's, so the arm's world rotation is the target too.
        EXPECT_LT(AngleBetween(Get("Arm").transform().Rotation(), target), 2.0f);
        // The locked linear axes keep the anchor where it was.
        EXPECT_LT(glm::length(Get("Arm").transform().TransformPoint({-0.4f, 0, 0}) - anchor), 0.01f);
        EXPECT_LT(glm::length(Get<Rigidbody>("Arm").AngularVelocity()), 0.2f);
    }
}

TEST_F(Joints, TheTargetIsTakenInTheJointsFrameOfAxisAndSecondaryAxis) {
    // Joint X along the arm's z, joint Y along its y: joint Z = X x Y = the arm's -x.
    joint().SetAxis({0, 0, 1});
    joint().SetSecondaryAxis({0, 1, 0});
    Steps(1);
    const Quat frame = glm::quat_cast(glm::mat3(Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(-1, 0, 0)));
    for (const Vec3 euler : {Vec3(50, 0, 0), Vec3(0, 0, 30)}) {
        const Quat target = math::Euler(euler);
        joint().SetTargetRotation(target);
        Steps(100);
        EXPECT_LT(AngleBetween(joint().CurrentRotation(), target), 2.0f);
        EXPECT_LT(AngleBetween(Get("Arm").transform().Rotation(), frame * target * glm::inverse(frame)), 2.0f);
    }
}

TEST_F(Joints, AngularLimitsHoldAgainstTheDrive) {
    joint().SetAngularMotion(JointMotion::Free, JointMotion::Limited, JointMotion::Locked);
    joint().SetAngularYLimit(20);
    Steps(1);
    joint().SetTargetRotation(math::Euler({0, 60, 0}));
    Steps(100);
    EXPECT_NEAR(AngleBetween(joint().CurrentRotation(), math::Identity()), 20.0f, 2.0f);
}

TEST_F(Joints, AFixedJointCarriesItsBodyAndGoesWithTheConnectedOne) {
    GameObject& arm = Get("Arm");
    world.DestroyImmediate(&Get<ConfigurableJoint>("Arm"));
    arm.AddComponent<FixedJoint>()->SetConnectedBody(&Get<Rigidbody>("Torso"));
    Get<Rigidbody>("Arm").SetUseGravity(true);
    Steps(50);
    EXPECT_NEAR(arm.transform().Position().y, 3.0f, 0.02f);  // held up against gravity
    world.DestroyImmediate(&Get("Torso"));  // the joint goes with its body
    EXPECT_EQ(physics().BackendInternal().JointCount(), 0);
    Steps(50);
    EXPECT_FALSE(arm.GetComponent<FixedJoint>()->IsBuilt());  // and does not pin the arm to the world
    EXPECT_LT(arm.transform().Position().y, 0.0f);
}

}  // namespace
}  // namespace lf::test
