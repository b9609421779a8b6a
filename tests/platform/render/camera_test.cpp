// The main camera and its conversions between the world and screen pixels, headless.
#include "platform/render/camera.h"

#include "platform/render/render_fixture.h"

namespace lf::test {
namespace {

// The pixel values expected below rest on a screen of 540 by 960, so its centre is (270, 480),
// until a test sets another size.
class CameraTest : public RenderFixture {};

// With 90 degrees vertically, half the view's height equals the depth, which keeps the expected
// numbers simple. The near plane lies at z -9.5.
constexpr const char* kCameraAt = R"({"objects":[
  {"name":"Cam","tag":"MainCamera","position":[0,0,-10],
   "components":[{"type":"Camera","fields":{"fieldOfView":90,"nearClipPlane":0.5}}]}]})";

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Load(R"({"objects":[
      {"name":"Untagged","components":[{"type":"Camera"}]},
      {"name":"Off","tag":"MainCamera","components":[{"type":"Camera","enabled":false}]},
      {"name":"Hidden","tag":"MainCamera","active":false,"components":[{"type":"Camera"}]},
      {"name":"A","tag":"MainCamera","components":[{"type":"Camera"}]},
      {"name":"B","tag":"MainCamera","components":[{"type":"Camera"}]}]})");
    // The three objects before A each fail one condition: no tag, a disabled component, an
    // inactive object.
    EXPECT_EQ(Camera::Main(), &Get<Camera>("A"));
    Get<Camera>("A").SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &Get<Camera>("B"));
    // Deactivating the object rules its camera out just as disabling the component does. Off is
    // then the one candidate left.
    Find("B").SetActive(false);
    Get<Camera>("Off").SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &Get<Camera>("Off"));
    // Hidden still carries the tag and an enabled camera, but its object is inactive, so the
    // answer is null and not the destroyed camera.
    world.DestroyImmediate(&Find("Off"));
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainFollowsObjectOrderNotTheOrderCamerasWereMade) {
    Load(R"({"objects":[
      {"name":"Early","components":[]},
      {"name":"Late","tag":"MainCamera","components":[{"type":"Camera"}]}]})");
    EXPECT_EQ(Camera::Main(), &Get<Camera>("Late"));
    // A camera made now on an object made earlier comes first; so does a retag.
    GameObject& early = Find("Early");
    auto* first = early.AddComponent<Camera>();
    auto* second = early.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &Get<Camera>("Late")) << "untagged yet";
    // The tag is assigned after both cameras exist, so the choice can't depend on the tag an
    // object had when its camera was added.
    early.tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second) << "the next camera on the same object";
    // The first camera is still disabled, so losing the second leaves this object without a
    // candidate and the choice passes on to Late.
    world.DestroyImmediate(second);
    EXPECT_EQ(Camera::Main(), &Get<Camera>("Late"));
    // Each world has its own main camera (a new world is the current one while it lives).
    {
        World other;
        ASSERT_EQ(World::Current(), &other);
        EXPECT_EQ(Camera::Main(), nullptr) << "this world's cameras are not the other's";
        GameObject* o = other.CreateObject("OtherCam");
        o->tag = "MainCamera";
        auto* otherCam = o->AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), otherCam);
    }
    EXPECT_EQ(Camera::Main(), &Get<Camera>("Late")) << "after the other world is gone";
}

// A camera at z -10 looking along +Z with a 90 degree vertical view: at distance 10 the view is
// 20 units tall, and +X is to the screen's right (a left-handed world).
TEST_F(CameraTest, WorldToScreenFollowsTheLeftHandedConventions) {
    Load(kCameraAt);
    const Camera& cam = Get<Camera>("Cam");
    struct Case { Vec3 world; Vec3 screen; };
    // On this screen x is 270 + 480 * worldX / depth, and y is 480 + 480 * worldY / depth. The
    // last case has depth 20: 270 - 480 * 2.8125 / 20 = 202.5.
    const Case cases[] = {
        {{0, 0, 0}, {270, 480, 10}},
        {{0, 10, 0}, {270, 960, 10}},   // the top edge
        {{0, -5, 0}, {270, 240, 10}},
        {{5.625f, 0, 0}, {540, 480, 10}},  // the right edge: half width 10 * 540/960
        {{-2.8125f, 0, 10}, {202.5f, 480, 20}},
    };
    for (const Case& c : cases) {
        const Vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
        // The z of a screen point is the distance in front of the camera in world units, and the
        // way back needs it to pick one point on the pixel's line.
        const Vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, c.world), 0, 1e-3f);
    }
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}).z, 0);  // behind the camera
}

TEST_F(CameraTest, ConversionsFollowTheCameraTurnAndTheScreenSize) {
    Load(kCameraAt);
    Camera& cam = Get<Camera>("Cam");
    // Turned 90 degrees about up (clockwise seen from above): forward becomes +X.
    cam.transform().SetPosition({0, 0, 0});
    cam.transform().SetEulerAngles({0, 90, 0});
    Vec3 s = cam.WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(s.x, 270, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({10, 0, -1}).x, 270);  // -Z is now on the right
    // The proportions stay the same but the pixels double: y becomes 960 + 960 * 5 / 10 = 1440.
    Screen::SetSize(1080, 1920);
    s = cam.WorldToScreenPoint({10, 5, 0});
    EXPECT_NEAR(s.x, 540, 1e-3f);
    EXPECT_NEAR(s.y, 1440, 1e-3f);
}

TEST_F(CameraTest, TheProjectionFollowsEveryChangeOfItsFieldOfViewClipPlanesAndScreen) {
    Load(R"({"objects":[{"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
                         {"name":"Fresh","components":[{"type":"Camera"}]}]})");
    Camera& cam = Get<Camera>("Cam");
    const Mat4 first = cam.ProjectionMatrix();
    struct Case {
        const char* name;
        float Camera::*field;  // null: the screen changes
        float value;
    };
    // The changes pile up on the one camera: by the screen case it already has field of view 40,
    // near plane 2 and far plane 50.
    const Case cases[] = {{"field of view", &Camera::fieldOfView, 40},
                          {"near plane", &Camera::nearClipPlane, 2},
                          {"far plane", &Camera::farClipPlane, 50},
                          {"screen", nullptr, 0}};
    Mat4 before = first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera in each round has no earlier projection to hold on to, so it shows what the
        // current values should give.
        Camera& fresh = *Find("Fresh").AddComponent<Camera>();
        if (c.field) cam.*(c.field) = c.value;
        else Screen::SetSize(1000, 500);
        fresh.fieldOfView = cam.fieldOfView;
        fresh.nearClipPlane = cam.nearClipPlane;
        fresh.farClipPlane = cam.farClipPlane;
        // Both checks are needed: equality alone would pass if both cameras ignored the changed
        // value, and a difference alone would pass for a wrong matrix.
        EXPECT_NE(cam.ProjectionMatrix(), before);
        EXPECT_EQ(cam.ProjectionMatrix(), fresh.ProjectionMatrix());
        before = cam.ProjectionMatrix();
    }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughThePixel) {
    Load(kCameraAt);
    const Camera& cam = Get<Camera>("Cam");
    const Ray centre = cam.ScreenPointToRay({270, 480});
    // The ray starts at -10 + 0.5 on the near plane, not at the camera itself.
    EXPECT_NEAR(glm::distance(centre.origin, Vec3(0, 0, -9.5f)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(centre.direction, Vec3(0, 0, 1)), 0, 1e-5f);
    const Ray top = cam.ScreenPointToRay({540, 960});
    // The ray's point at depth 10 is the screen corner's world point.
    const Vec3 corner = cam.ScreenToWorldPoint({540, 960, 10});
    // The dot product is the distance along the ray only because the direction has length one.
    // Here it is about 14.46, more than the 9.5 between the near plane and the corner's depth, as
    // the ray runs slantwise.
    const float along = glm::dot(corner - top.origin, top.direction);
    EXPECT_NEAR(glm::distance(top.GetPoint(along), corner), 0, 1e-3f);
    EXPECT_NEAR(corner.x, 5.625f, 1e-3f);
    EXPECT_NEAR(corner.y, 10, 1e-3f);
}

TEST_F(CameraTest, NonsenseClipPlanesStillGiveFiniteAnswers) {
    Load(R"({"objects":[{"name":"Cam","tag":"MainCamera",
      "components":[{"type":"Camera","fields":{"fieldOfView":0,"nearClipPlane":0,"farClipPlane":0}}]}]})");
    // A zero angle and equal clip planes would make a plain perspective formula divide by zero.
    // Only finiteness is checked, so the values themselves are left open.
    const Vec3 s = Get<Camera>("Cam").WorldToScreenPoint({1, 2, 3});
    EXPECT_TRUE(math::IsFinite(s));
    EXPECT_TRUE(math::IsFinite(Get<Camera>("Cam").ScreenPointToRay({10, 10}).direction));
}

}  // namespace
}  // namespace lf::test
