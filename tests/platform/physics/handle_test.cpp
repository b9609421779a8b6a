// Body and joint handles carry a generation: a handle kept past its body's end is caught where
// it is used, even once a newcomer has taken its slot, and the newcomer is left alone.
#include <gtest/gtest.h>

#include "platform/physics/bullet_world.h"
#include "support/contract_check.h"

namespace lf::test {
namespace {

// Puts a bare BulletWorld through the life of its handles: create, destroy, create again so that
// the freed slot is filled, then use the old handle and read the newcomer back. The bodies are
// single dynamic spheres with gravity off, so motion can come only from the calls made on them.
// Misuse is judged by the exact text of the report, harmless use by a log that stays empty. The
// other tests compare the combined read with the separate ones and follow a joint whose connected
// body goes first.
BodyDesc Ball(const char* path, Vec3 at) {
    BodyDesc d;
    d.name = path;
    d.motion = MotionType::Dynamic;
    d.useGravity = false;
    d.position = at;
    BodyPart p;
    p.shape.kind = ShapeDesc::Kind::Sphere;
    p.shape.radius = 0.25f;
    d.parts.push_back(p);
    return d;
}

TEST(BodyHandle, AStaleHandleReusedByANewcomerTouchesNothingAndIsReported) {
    BulletWorld w;
    const BodyHandle gone = w.CreateBody(Ball("Level/Crate", {0, 1, 0}));
    w.DestroyBody(gone);
    const BodyHandle newcomer = w.CreateBody(Ball("Level/Barrel", {5, 1, 0}));
    ASSERT_EQ(newcomer.index, gone.index);  // the slot was reused
    // The indices are equal here, so the handles can differ only by generation. Without the reuse,
    // the cases below would merely show an empty slot being refused.
    ASSERT_NE(newcomer, gone);
    EXPECT_FALSE(w.IsValid(gone));
    EXPECT_TRUE(w.IsValid(newcomer));

    struct Case {
        // Also becomes part of the expected report, so it must spell the method's name just as the
        // report does.
        const char* call;
        void (*use)(BulletWorld&, BodyHandle);
    };
    const Case cases[] = {
        {"SetPose", [](BulletWorld& bw, BodyHandle h) { bw.SetPose(h, {9, 9, 9}, math::Identity()); }},
        {"MovePose", [](BulletWorld& bw, BodyHandle h) { bw.MovePose(h, {9, 9, 9}, math::Identity()); }},
        {"ApplyImpulse", [](BulletWorld& bw, BodyHandle h) { bw.ApplyImpulse(h, {100, 0, 0}); }},
        {"SetLinearVelocity", [](BulletWorld& bw, BodyHandle h) { bw.SetLinearVelocity(h, {0, 7, 0}); }},
        {"SetMotion", [](BulletWorld& bw, BodyHandle h) { bw.SetMotion(h, MotionType::Static, 1); }},
        {"SetInWorld", [](BulletWorld& bw, BodyHandle h) { bw.SetInWorld(h, false); }},
        {"DestroyBody", [](BulletWorld& bw, BodyHandle h) { bw.DestroyBody(h); }},
        {"GetPose", [](BulletWorld& bw, BodyHandle h) { EXPECT_EQ(bw.GetPose(h).position, Vec3(0)); }},
        {"ReadStepResult", [](BulletWorld& bw, BodyHandle h) {
             // Starting from 7 makes the zeros below prove that the call wrote its outputs instead
             // of leaving them as they were.
             Vec3 v(7), spin(7);
             Pose pose{Vec3(7), math::Identity()};
             bw.ReadStepResult(h, v, spin, &pose);
             EXPECT_EQ(v, Vec3(0));
             EXPECT_EQ(spin, Vec3(0));
             EXPECT_EQ(pose.position, Vec3(0)) << "the newcomer's pose must not be read";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The report has to name 'Level/Crate', the body the handle was made for, although the
        // slot now belongs to 'Level/Barrel'.
        ExpectContractReport([&] { c.use(w, gone); },
                             std::string("Physics: ") + c.call + ": a stale body handle of 'Level/Crate', which is gone");
        // Checked after each call, so that a failure points to its own row. A call that got
        // through would show here: SetPose as position (9, 9, 9), SetMotion as Static, SetInWorld
        // as a body out of the world.
        EXPECT_TRUE(w.IsValid(newcomer));
        EXPECT_TRUE(w.InWorld(newcomer));
        EXPECT_EQ(w.Motion(newcomer), MotionType::Dynamic);
        EXPECT_EQ(w.GetPose(newcomer).position, Vec3(5, 1, 0));
        EXPECT_EQ(w.LinearVelocity(newcomer), Vec3(0));
    }
    EXPECT_EQ(w.BodyCount(), 1);
    // With no gravity and no velocity the step leaves the pose exactly equal, unless an earlier
    // call left it something to apply.
    w.Step(0.02f);
    EXPECT_EQ(w.GetPose(newcomer).position, Vec3(5, 1, 0));  // nothing was queued on it either
}

TEST(BodyHandle, TheNullHandleIsNothingAndAHandleNeverMadeIsReported) {
    BulletWorld w;
    const BodyHandle only = w.CreateBody(Ball("Level/Crate", {0, 1, 0}));
    {
        LogCapture log;
        w.ApplyImpulse(kNoBody, {1, 0, 0});
        EXPECT_FALSE(w.IsValid(kNoBody));
        EXPECT_TRUE(log.lines.empty());
    }
    // Three past the one index handed out, so no body ever had this slot and the report has no
    // name to give.
    const BodyHandle neverMade{only.index + 3, 1};
    EXPECT_FALSE(w.IsValid(neverMade));
    ExpectContractReport([&] { w.ApplyImpulse(neverMade, {1, 0, 0}); },
                         "Physics: ApplyImpulse: a body handle that was never made");
    EXPECT_EQ(w.LinearVelocity(only), Vec3(0));
}

TEST(BodyHandle, ReadingAStepsResultAtOnceAnswersAsTheSeparateReads) {
    BulletWorld w;
    const BodyHandle ball = w.CreateBody(Ball("Level/Ball", {0, 5, 0}));
    // Both pushes are needed: they make velocity and spin differ from zero, so the equalities
    // below don't just compare untouched bodies.
    w.ApplyImpulse(ball, {1, 0, 0});
    w.ApplyTorqueImpulse(ball, {0, 0.5f, 0});
    for (int i = 0; i < 5; ++i) w.Step(0.02f);
    Vec3 v, spin;
    Pose pose;
    w.ReadStepResult(ball, v, spin, &pose);
    EXPECT_EQ(v, w.LinearVelocity(ball));
    EXPECT_EQ(spin, w.AngularVelocity(ball));
    EXPECT_EQ(pose.position, w.GetPose(ball).position);
    EXPECT_EQ(pose.rotation, w.GetPose(ball).rotation);
    EXPECT_GT(v.x, 0) << "pushed";
    EXPECT_GT(pose.position.x, 0);
    // Without a pose asked for, only the velocities are read.
    Vec3 v2, spin2;
    w.ReadStepResult(ball, v2, spin2, nullptr);
    EXPECT_EQ(v2, v);
    EXPECT_EQ(spin2, spin);
}

TEST(JointHandle, AStaleJointHandleReusedByANewcomerTouchesNothingAndIsReported) {
    BulletWorld w;
    const BodyHandle upper = w.CreateBody(Ball("Body/Upper", {0, 2, 0}));
    const BodyHandle lower = w.CreateBody(Ball("Body/Lower", {0, 1, 0}));
    const BodyHandle other = w.CreateBody(Ball("Body/Other", {3, 1, 0}));
    JointDesc first;
    first.body = lower;
    first.connected = upper;
    const JointHandle gone = w.CreateJoint(first);
    ASSERT_FALSE(gone.IsNull());
    w.DestroyJoint(gone);
    JointDesc second;
    second.body = other;
    second.connected = upper;
    // Gives the newcomer a working drive. If the stale SetJointDrive below reached it, the 90
    // degree target would set `other` turning during the 20 steps.
    second.driveSpring = 50;
    const JointHandle newcomer = w.CreateJoint(second);
    ASSERT_EQ(newcomer.index, gone.index);
    EXPECT_FALSE(w.IsValid(gone));
    EXPECT_EQ(w.JointCount(), 1);

    // A joint is reported under the name of its `body`, not of the connected one.
    ExpectContractReport([&] { w.DestroyJoint(gone); },
                         "Physics: DestroyJoint: a stale joint handle of 'Body/Lower', which is gone");
    ExpectContractReport([&] { w.SetJointDrive(gone, math::Euler({0, 90, 0}), 1000, 10, 1e9f); },
                         "Physics: SetJointDrive: a stale joint handle of 'Body/Lower', which is gone");
    EXPECT_TRUE(w.IsValid(newcomer));
    EXPECT_EQ(w.JointCount(), 1);
    // The newcomer's drive was not turned: it stays at rest.
    for (int i = 0; i < 20; ++i) w.Step(0.02f);
    EXPECT_LT(glm::length(w.AngularVelocity(other)), 1e-3f);
}

TEST(JointHandle, AJointThatDiedWithItsBodyStaysValidUntilDestroyedAndIsThenFreed) {
    BulletWorld w;
    const BodyHandle upper = w.CreateBody(Ball("Body/Upper", {0, 2, 0}));
    const BodyHandle lower = w.CreateBody(Ball("Body/Lower", {0, 1, 0}));
    JointDesc d;
    d.body = lower;
    d.connected = upper;
    const JointHandle j = w.CreateJoint(d);
    w.DestroyBody(upper);
    EXPECT_TRUE(w.IsValid(j));  // its holder still has to let it go
    {
        LogCapture log;
        w.SetJointDrive(j, math::Identity(), 10, 1, 1e9f);  // quietly nothing: it holds no body
        EXPECT_TRUE(log.lines.empty());
    }
    // Only this release ends the handle and brings the count to zero; the loss of the body did
    // not.
    w.DestroyJoint(j);
    EXPECT_FALSE(w.IsValid(j));
    EXPECT_EQ(w.JointCount(), 0);
}

}  // namespace
}  // namespace lf::test
