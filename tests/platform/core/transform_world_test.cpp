// World poses of a chain of transforms: kept between reads, they must follow every change
// made anywhere above them, and equal what a walk from the root gives.
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace lf {
namespace {

// The world matrix of `t` multiplied out from the root, with nothing kept.
Mat4 WalkFromRoot(const Transform& t) {
    Mat4 m = t.LocalMatrix();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

void ExpectPoseOfWalk(const Transform& t, const char* after) {
    SCOPED_TRACE(after);
    const Mat4 m = WalkFromRoot(t);
    const Vec3 p = t.Position();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], m[3][i], 1e-4f) << "position " << i;
    // The rotation and scale rebuild the matrix's upper 3x3.
    const Mat4 r = glm::mat4_cast(t.Rotation());
    const Vec3 s = t.LossyScale();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) EXPECT_NEAR(r[c][row] * s[c], m[c][row], 1e-4f) << c << "," << row;
}

TEST(TransformWorld, KeptPosesFollowEveryChangeAbove) {
    World world;
    Transform& root = world.CreateObject("Root")->transform();
    Transform& mid = world.CreateObject("Mid", &root)->transform();
    Transform& leaf = world.CreateObject("Leaf", &mid)->transform();
    Transform& other = world.CreateObject("Other")->transform();
    root.SetLocalPosition({1, 2, 3});
    mid.SetLocalPosition({0, 0, 2});
    mid.SetLocalEulerAngles({0, 90, 0});
    leaf.SetLocalPosition({0, 1, 1});
    other.SetLocalPosition({-5, 0, 0});
    other.SetLocalEulerAngles({30, 0, 0});
    ExpectPoseOfWalk(leaf, "built");
    // Each change below comes after the leaf's pose was read (and kept).
    root.SetLocalEulerAngles({0, 0, 45});
    ExpectPoseOfWalk(leaf, "root turned");
    root.SetLocalScale({2, 2, 2});
    ExpectPoseOfWalk(leaf, "root scaled");
    EXPECT_NEAR(leaf.LossyScale().x, 2, 1e-6f);
    mid.SetLocalPositionAndRotation({1, 0, 0}, math::Euler({10, 20, 30}));
    ExpectPoseOfWalk(leaf, "middle posed");
    ExpectPoseOfWalk(mid, "middle posed, itself");
    mid.SetParent(&other, false);
    ExpectPoseOfWalk(leaf, "middle moved to another parent");
    other.SetPositionAndRotation({4, 4, 4}, math::Euler({0, 45, 0}));
    ExpectPoseOfWalk(leaf, "new parent placed");
    EXPECT_NEAR(glm::distance(other.Position(), Vec3(4, 4, 4)), 0, 1e-5f);
    mid.SetParent(nullptr, true);
    ExpectPoseOfWalk(leaf, "middle made a root, pose kept");
    ExpectPoseOfWalk(root, "the old root, left alone");
}

TEST(TransformWorld, PlacingAChildInWorldSpaceMatchesSettingEachPart) {
    World world;
    Transform& parent = world.CreateObject("Parent")->transform();
    parent.SetLocalPosition({3, 0, -1});
    parent.SetLocalEulerAngles({0, 60, 15});
    parent.SetLocalScale({1, 2, 1});
    Transform& a = world.CreateObject("A", &parent)->transform();
    Transform& b = world.CreateObject("B", &parent)->transform();
    const Vec3 p(1, 2, 3);
    const Quat q = math::Euler({20, 40, 60});
    a.SetPositionAndRotation(p, q);
    b.SetPosition(p);
    b.SetRotation(q);
    EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
    EXPECT_EQ(a.LocalRotation(), b.LocalRotation());
    EXPECT_NEAR(glm::distance(a.Position(), p), 0, 1e-4f);
}

// Poses written bone by bone with no read between (an animated skeleton each frame): every
// write after the first meets transforms already marked, and all of them still follow.
TEST(TransformWorld, WritesWithNoReadBetweenAllReachTheLeaves) {
    World world;
    Transform& hip = world.CreateObject("Hip")->transform();
    Transform& spine = world.CreateObject("Spine", &hip)->transform();
    Transform& head = world.CreateObject("Head", &spine)->transform();
    Transform& hat = world.CreateObject("Hat", &head)->transform();
    Transform& loose = world.CreateObject("Loose")->transform();
    Transform& feather = world.CreateObject("Feather", &loose)->transform();
    hat.SetLocalPosition({0, 0.3f, 0});
    feather.SetLocalPosition({0.1f, 0, 0});
    ExpectPoseOfWalk(hat, "built");
    ExpectPoseOfWalk(feather, "built, loose");
    hip.SetLocalPositionAndRotation({0, 1, 0}, math::Euler({0, 30, 0}));
    spine.SetLocalPositionAndRotation({0, 0.5f, 0}, math::Euler({10, 0, 0}));
    head.SetLocalPositionAndRotation({0, 0.4f, 0}, math::Euler({0, 0, 20}));
    hip.SetLocalPosition({2, 1, 0});  // the hip again, its subtree already marked
    ExpectPoseOfWalk(hat, "bones written top down, the hip twice");
    // Only the spine read: the hip is fresh again, the head still stale below it.
    ExpectPoseOfWalk(spine, "spine read");
    spine.SetLocalRotation(math::Euler({0, 90, 0}));
    ExpectPoseOfWalk(hat, "spine turned after a read of it alone");
    // A fresh subtree taken under a stale parent.
    ExpectPoseOfWalk(feather, "feather read");
    hip.SetLocalScale({2, 2, 2});
    loose.SetParent(&head, false);
    ExpectPoseOfWalk(feather, "feather's parent put under the marked head");
    ExpectPoseOfWalk(hat, "hat beside it");
}

// Each kept value (matrix, rotation, scale, inverse) read on its own between changes, so the
// others stay stale meanwhile: each must still follow, and a later change must reach them all.
TEST(TransformWorld, EachKeptValueFollowsWhenReadAlone) {
    World world;
    Transform& root = world.CreateObject("Root")->transform();
    Transform& mid = world.CreateObject("Mid", &root)->transform();
    Transform& leaf = world.CreateObject("Leaf", &mid)->transform();
    mid.SetLocalPositionAndRotation({0, 1, 0}, math::Euler({0, 30, 0}));
    leaf.SetLocalPosition({0.5f, 0, 0});
    ExpectPoseOfWalk(leaf, "built");
    auto expectNear = [](const Mat4& a, const Mat4& b, const char* what) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " " << c << "," << r;
    };
    auto expectRotation = [](const Quat& a, const Quat& b, const char* what) {
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << what;
    };
    root.SetLocalPosition({2, 0, 0});
    expectNear(leaf.WorldToLocal(), glm::inverse(WalkFromRoot(leaf)), "inverse alone after a shift");
    root.SetLocalRotation(math::Euler({0, 0, 90}));
    expectRotation(leaf.Rotation(), math::Euler({0, 0, 90}) * math::Euler({0, 30, 0}), "rotation alone after a turn");
    mid.SetLocalScale({1, 3, 1});
    EXPECT_NEAR(leaf.LossyScale().y, 3, 1e-6f) << "scale alone";
    root.SetLocalPosition({-1, 0, 0});
    expectNear(leaf.WorldToLocal(), glm::inverse(WalkFromRoot(leaf)), "inverse again after another shift");
    expectNear(mid.WorldToLocal(), glm::inverse(WalkFromRoot(mid)), "the middle's inverse, never read before");
    root.SetLocalScale({2, 2, 2});
    EXPECT_NEAR(leaf.LossyScale().y, 6, 1e-5f);
    ExpectPoseOfWalk(leaf, "everything read again");
    const Vec3 p(1, 2, 3);
    EXPECT_LT(glm::distance(leaf.InverseTransformPoint(leaf.TransformPoint(p)), p), 1e-4f);
}

// A pose written again bit for bit (a bone held still, a body at rest) makes nothing below it
// stale; any other bits are a change, even a zero whose sign flipped.
TEST(TransformWorld, RewritingTheSamePoseMarksNothing) {
    World world;
    Transform& bone = world.CreateObject("Bone")->transform();
    Transform& tip = world.CreateObject("Tip", &bone)->transform();
    tip.SetLocalPosition({0, 1, 0});
    const Quat turn = math::Euler({0, 40, 0});
    bone.SetLocalPositionAndRotation({1, 0, 2}, turn * 2.0f);  // stored normalised
    ExpectPoseOfWalk(tip, "posed");
    bone.hasChanged = tip.hasChanged = false;
    bone.SetLocalPositionAndRotation({1, 0, 2}, turn * 2.0f);
    EXPECT_FALSE(bone.hasChanged);
    EXPECT_FALSE(tip.hasChanged);
    bone.SetLocalPositionAndRotation({1, -0.0f, 2}, turn * 2.0f);
    EXPECT_TRUE(tip.hasChanged);
    bone.hasChanged = tip.hasChanged = false;
    bone.SetLocalPositionAndRotation({1, -0.0f, 2.5f}, turn);
    EXPECT_TRUE(tip.hasChanged);
    ExpectPoseOfWalk(tip, "moved");
}

}  // namespace
}  // namespace lf
