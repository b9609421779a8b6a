// A physical limb copying an animated one through its joint's drive; the rope's bone references.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "combat/copy_limb.h"
#include "combat/rope.h"
#include "platform/physics/configurable_joint.h"
#include "platform/physics/fixed_joint.h"

namespace lf::test {
namespace {

// Degrees between two rotations. q and -q are the same rotation, so fabs drops the sign, and the
// clamp keeps rounding from handing acos a value above 1, which would give NaN. For the identity
// against a quarter turn the dot is 0.7071, acos gives 45 degrees and doubling gives 90.
float AngleBetween(const Quat& a, const Quat& b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))) * math::Rad2Deg;
}

const Vec3 kStarts[] = {{0, 0, 0}, {10, 40, 25}, {90, 0, 0}, {-35, 170, 60}};

TEST(CopyRotation, IsTheIdentityWhileTheAnimatedLimbHasNotMoved) {
    for (const Vec3& e : kStarts) {
        const Quat q0 = math::Euler(e);
        const Quat r = CopyLimb::CopyRotation(q0, q0);
        EXPECT_LT(AngleBetween(r, math::Identity()), 1e-3f);
        EXPECT_GT(r.w, 0.9999f);  // (0, 0, 0, 1), not its negative
    }
}

// q0 * turn turns the limb in its own frame, so inverse(q0 * turn) * q0 cancels q0 and leaves
// inverse(turn), -90 about X. In the order q0 * inverse(q0 * turn) the start pose would stay in
// the result, and a start such as (10, 40, 25) would fail.
TEST(CopyRotation, AQuarterTurnAboutTheLimbsOwnXGivesTheOppositeQuarterTurnWhateverTheStart) {
    const Quat turn = math::AngleAxis(90, math::Right);
    for (const Vec3& e : kStarts) {
        const Quat q0 = math::Euler(e);
        const Quat r = CopyLimb::CopyRotation(q0 * turn, q0);
        EXPECT_LT(AngleBetween(r, math::AngleAxis(-90, math::Right)), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
}

class CopiedLimb : public CombatScene {
protected:
    void SetUp() override {
        Load("copy_limb.json");
        Frames(1);
    }
    ConfigurableJoint& joint() { return Get<ConfigurableJoint>("Arm"); }
    Transform& bone() { return Get("Animated/ArmBone").transform(); }
};

TEST_F(CopiedLimb, MeasuresTheAnimatedLimbAtCreationAndFindsItsJoint) {
    CopyLimb& copy = Get<CopyLimb>("Arm");
    EXPECT_EQ(copy.cJoint.Get(), &joint());
    // These angles are the bone's start pose, which the return trip in the next test sets again.
    EXPECT_LT(AngleBetween(copy.targetInitialRotation, math::Euler({10, 40, 25})), 1e-3f);
    EXPECT_LT(AngleBetween(joint().TargetRotation(), math::Identity()), 1e-3f);
}

TEST_F(CopiedLimb, TheJointsDriveTurnsThePhysicalLimbAfterTheAnimatedOne) {
    const Quat turn = math::AngleAxis(90, math::Right);
    bone().SetLocalRotation(bone().LocalRotation() * turn);
    Frames(1);  // at least one physics step copies it
    EXPECT_LT(AngleBetween(joint().TargetRotation(), glm::inverse(turn)), 0.01f);
    // The target follows at once, but the drive needs time to pull the limb there: 120 frames of
    // 1/60 s give it two seconds to come within 3 degrees.
    Frames(120);
    EXPECT_LT(AngleBetween(joint().CurrentRotation(), glm::inverse(turn)), 3.0f);
    // And back: the animated limb at its start pose drives the physical one back to rest.
    bone().SetLocalRotation(math::Euler({10, 40, 25}));
    Frames(120);
    EXPECT_LT(AngleBetween(joint().CurrentRotation(), math::Identity()), 3.0f);
}

TEST_F(CopiedLimb, TheRopeKnowsItsFirstAndLastBones) {
    Rope& rope = Get<Rope>("Rope");
    EXPECT_EQ(rope.firstBone.Get(), &Get<FixedJoint>("Rope/Link1"));
    EXPECT_EQ(rope.lastBone.Get(), &Get<FixedJoint>("Rope/Link2"));
}

}  // namespace
}  // namespace lf::test
