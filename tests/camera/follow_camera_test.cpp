// The follow cameras: the glide behind the player, a thrown body followed for a moment and
// handed back, the opening hold of the second and third variants, and a shake on top.
#include <gtest/gtest.h>

#include "camera/camera_movement.h"
#include "camera/opening_shot_camera.h"
#include "combat/fight_scene.h"
#include "platform/core/clock.h"
#include "platform/core/scene_dump.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/screen.h"

namespace lf::test {
namespace {

TEST(FollowCameraGlide, ClosesItsRateTimesTheFrameTimeOfTheGapAndLandsOnLongFrames) {
    struct Case {
        float rate, dt, share;
    };
    for (const Case c : {Case{2, 1.0f / 60, 2.0f / 60}, Case{2, 0, 0}, Case{2, 0.5f, 1}, Case{2, 1, 1}, Case{4, 1.0f / 60, 4.0f / 60},
                         Case{4, 0.25f, 1}, Case{4, 0.2f, 0.8f}}) {
        const Vec3 p = GlideToward({0, 0, 0}, {0, 10, -20}, c.rate, c.dt);
        EXPECT_FLOAT_EQ(p.y, 10 * c.share) << c.rate << " " << c.dt;
        EXPECT_FLOAT_EQ(p.z, -20 * c.share) << c.rate << " " << c.dt;
    }
}

class FollowCameras : public FightScene {
protected:
    // The player at rest with its hip over (0, 0, -4); a second camera variant optional.
    void Arena(const nlohmann::json& extra = nlohmann::json::array()) {
        ASSERT_TRUE(LoadFight(FightSceneJson({"Player", {0, 0, -4}}, {{"Blue", {0, 0, 4}, 180}}, json::object(), extra)));
    }
    Transform& rig() { return Get("CameraRig").transform(); }
    Vec3 Hip() { return player().hip->Position(); }
    Vec3 Goal() { return Hip() + Vec3(0, CameraMovement::CamYOffset, CameraMovement::CamZOffset); }
};

TEST_F(FollowCameras, TheCameraGlidesToNineteenUpAndTwentyBehindTheHip) {
    Arena();
    rig().SetPosition(Goal() + Vec3(0, 6, -8));
    for (int frame = 0; frame < 5; ++frame) {
        const Vec3 before = rig().Position();
        Frames(1);
        // A thirtieth of the way to where the hip is this frame (it breathes as it idles).
        const Vec3 expected = before + (Goal() - before) * (2.0f / 60);
        EXPECT_NEAR(math::Distance(rig().Position(), expected), 0, 1e-4f) << frame;
    }
    Frames(600);
    EXPECT_NEAR(math::Distance(rig().Position(), Goal()), 0, 0.02f);
    // It never turns.
    EXPECT_NEAR(rig().EulerAngles().x, 40, 1e-3f);
    const Vec3 still = rig().Position();
    world.Step(0);  // a frame of no time leaves it where it is
    EXPECT_EQ(rig().Position(), still);
}

TEST_F(FollowCameras, ASecondRequestSwitchesAtOnceAndTheFirstOnesEndCutsItShort) {
    Arena();
    CameraMovement& camera = Get<CameraMovement>("CameraRig");
    Transform& first = Get("OpponentManager/Blue/GrabPoint").transform();
    Transform& second = Get("OpponentManager/Blue/Hip").transform();
    const double start = Time::Now();
    camera.ChangeFollowingObject(&first);
    EXPECT_EQ(camera.followingObject.Get(), &first);
    ASSERT_TRUE(RunUntil([&] { return Time::Now() - start >= 0.6 - 1e-6; }, 1));
    camera.ChangeFollowingObject(&second);
    EXPECT_EQ(camera.followingObject.Get(), &second);
    ASSERT_TRUE(RunUntil([&] { return camera.followingObject.Get() != &second; }, 2));
    EXPECT_NEAR(Time::Now() - start, 1.0, 1.5 / 60);  // 0.4 s into the second follow
    EXPECT_EQ(camera.followingObject.Get(), player().hip.Get());
    Frames(70);  // the second request's own end changes nothing more
    EXPECT_EQ(camera.followingObject.Get(), player().hip.Get());
}

TEST_F(FollowCameras, AFollowedBodyThatIsDestroyedLeavesTheCameraStillUntilItReturns) {
    Arena();
    CameraMovement& camera = Get<CameraMovement>("CameraRig");
    GameObject& blue = Get("OpponentManager/Blue");
    camera.ChangeFollowingObject(&Get("OpponentManager/Blue/GrabPoint").transform());
    Frames(10);
    world.DestroyImmediate(&blue);
    const Vec3 still = rig().Position();
    Frames(40);
    EXPECT_EQ(rig().Position(), still);
    Frames(30);  // back on the player after the second
    EXPECT_NE(rig().Position(), still);
    EXPECT_EQ(camera.followingObject.Get(), player().hip.Get());
}

TEST_F(FollowCameras, AShakeOfTheMainCameraRidesOnTopOfTheFollowAndEndsOnIt) {
    Arena();
    Transform& lens = Camera::Main()->transform();
    ASSERT_EQ(lens.Parent(), &rig());
    rig().SetPosition(Goal() + Vec3(3, 0, 0));  // gliding while it shakes
    Tween::ShakePosition(lens, 0.5f, 3, 50, 90, true);
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        const Vec3 before = rig().Position();
        Frames(1);
        widest = std::max(widest, glm::length(lens.LocalPosition()));
        // The follow itself is not disturbed: the same glide as without a shake.
        const Vec3 expected = GlideToward(before, Goal(), CameraMovement::kGlideRate, 1.0f / 60);
        EXPECT_NEAR(math::Distance(rig().Position(), expected), 0, 1e-4f) << i;
    }
    EXPECT_GT(widest, 0.5f);
    EXPECT_EQ(lens.LocalPosition(), Vec3(0));  // the shake is over and left nothing behind
}

nlohmann::json SecondCamera(const char* type, bool withOpening) {
    nlohmann::json cam = {{"name", "Cam2"},
                          {"position", {0, 13, -14}},  // the hip (0, 1, -4) + (0, 12, -10)
                          {"components", nlohmann::json::array({{{"type", type}}})},
                          {"children", nlohmann::json::array({{{"name", "Opening"}, {"position", {5, 30, -40}}}})}};
    if (withOpening) cam["components"][0]["fields"] = {{"targetPos", "Cam2/Opening"}};
    return nlohmann::json::array({cam});
}

TEST_F(FollowCameras, TheSecondVariantHoldsItsOpeningForTwoSecondsThenGlidesToItsSceneOffset) {
    Arena(SecondCamera("OpeningShotCamera", true));
    OpeningShotCamera& camera = Get<OpeningShotCamera>("Cam2");
    Transform& t = Get("Cam2").transform();
    EXPECT_NEAR(math::Distance(camera.offset, Vec3(0, 12, -10)), 0, 1e-3f);
    // At the opening mark's local position, not its world one.
    EXPECT_EQ(t.Position(), Vec3(5, 30, -40));
    EXPECT_FALSE(camera.activeCam);
    const double start = Time::Now();
    ASSERT_TRUE(RunUntil([&] { return Time::Now() - start >= 1.95; }, 3));
    EXPECT_EQ(t.Position(), Vec3(5, 30, -40));  // held still all this while
    ASSERT_TRUE(RunUntil([&] { return camera.activeCam; }, 3));
    EXPECT_NEAR(Time::Now() - start, 2.0, 1.5 / 60);
    const Vec3 before = t.Position();
    Frames(1);
    EXPECT_NEAR(math::Distance(t.Position(), before + (Hip() + camera.offset - before) * (4.0f / 60)), 0, 1e-4f);
    Frames(300);
    EXPECT_NEAR(math::Distance(t.Position(), Hip() + camera.offset), 0, 0.02f);
    // A temporary follow lasts half a second.
    camera.ChangeFollowingObject(&Get("OpponentManager/Blue/GrabPoint").transform());
    const double asked = Time::Now();
    ASSERT_TRUE(RunUntil([&] { return camera.followingObject.Get() == player().hip.Get(); }, 1));
    EXPECT_NEAR(Time::Now() - asked, 0.5, 1.5 / 60);
}

TEST_F(FollowCameras, WithoutAnOpeningMarkTheSecondVariantNeverFollows) {
    Arena(SecondCamera("OpeningShotCamera", false));
    Transform& t = Get("Cam2").transform();
    const Vec3 placed = t.Position();
    Frames(200);
    EXPECT_FALSE(Get<OpeningShotCamera>("Cam2").activeCam);
    EXPECT_EQ(t.Position(), placed);
}

// The floor height a follow camera measured at its start, as the scene dump shows it.
float FloorHeightOf(const GameObject& rig, const char* type) {
    const nlohmann::json dump = DumpObject(rig);
    for (const nlohmann::json& c : dump["components"])
        if (c["type"] == type) return c["fields"]["floorHeight"].get<float>();
    ADD_FAILURE() << "no " << type;
    return 0;
}

// A point more than 1.5 m below where the player's hip stood is aimed at from that height: the
// camera follows it across and keeps its height. Up to there it is followed exactly.
TEST_F(FollowCameras, BothVariantsAimAtAPointBelowTheFloorFromTheFloorsHeight) {
    nlohmann::json extra = SecondCamera("OpeningShotCamera", true);
    extra.push_back({{"name", "Marker"}});
    Arena(extra);
    const float hipAtStart = Hip().y;
    Frames(130);  // the second variant follows
    Transform& marker = Get("Marker").transform();
    CameraMovement& first = Get<CameraMovement>("CameraRig");
    OpeningShotCamera& second = Get<OpeningShotCamera>("Cam2");
    ASSERT_TRUE(second.activeCam);
    const float floors[] = {FloorHeightOf(Get("CameraRig"), "CameraMovement"), FloorHeightOf(Get("Cam2"), "OpeningShotCamera")};
    for (float floor : floors) EXPECT_NEAR(floor, hipAtStart - kFollowFloorDrop, 0.02f);
    for (float below : {-0.05f, 0.05f, 0.5f, 40.0f}) {
        SCOPED_TRACE(below);
        marker.SetPosition({3, floors[0] - below, 5});
        first.followingObject = &marker;
        second.followingObject = &marker;
        const Vec3 firstFrom = rig().Position(), secondFrom = Get("Cam2").transform().Position();
        world.Step(0.2f);
        const Vec3 firstGoal = Vec3(3, floors[0] - std::min(below, 0.0f), 5) + Vec3(0, 19, -20);
        const Vec3 secondGoal = Vec3(3, floors[1] - std::min(below, 0.0f), 5) + second.offset;
        EXPECT_NEAR(math::Distance(rig().Position(), GlideToward(firstFrom, firstGoal, CameraMovement::kGlideRate, 0.2f)), 0, 1e-4f);
        EXPECT_NEAR(math::Distance(Get("Cam2").transform().Position(), GlideToward(secondFrom, secondGoal, OpeningShotCamera::kGlideRate, 0.2f)), 0, 1e-4f);
    }
}

// The player walks off the far edge: while it drops past the edge the view glides after it
// across and keeps its height, so the arena stays on the screen instead of filling it.
TEST_F(FollowCameras, APlayerWalkingOffTheFarEdgeIsFollowedAcrossAtTheFloorsHeight) {
    ASSERT_TRUE(LoadFight({"Player", {0, 0, 6}}, {}));
    const float floor = FloorHeightOf(Get("CameraRig"), "CameraMovement");
    stick().Press({0, 1});
    ASSERT_TRUE(RunUntil([&] { return Hip().y < floor; }, 5)) << "the player never dropped off the edge";
    stick().Release();
    const float edgeZ = 8;
    for (int frame = 0; frame < 60 && player().hip; ++frame) {
        const Vec3 before = rig().Position();
        Frames(1);
        if (!player().hip) break;
        const Vec3 goal(Hip().x, floor + CameraMovement::CamYOffset, Hip().z + CameraMovement::CamZOffset);
        ASSERT_NEAR(math::Distance(rig().Position(), GlideToward(before, goal, CameraMovement::kGlideRate, 1.0f / 60)), 0, 1e-4f) << frame;
    }
    EXPECT_LT(Hip().y, floor - 5) << "fell for the second";
    EXPECT_GT(Hip().z, edgeZ);
    // The floor's far edge is still on the screen, above the bottom.
    const Vec3 edge = Camera::Main()->WorldToScreenPoint({0, 0, edgeZ});
    EXPECT_GT(edge.y, 0);
    EXPECT_LT(edge.y, Screen::Height());
}

}  // namespace
}  // namespace lf::test
