// A tall phone sees the arena as wide as the 9:16 screen the levels were framed for: the
// vertical field of view opens just enough, and never closes below the scene's.
#include "camera/fixed_width_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/player_controller.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "ui/panels_fixture.h"

namespace lf::test {
namespace {

float HalfWidth(float fieldOfView, float aspect) { return std::tan(fieldOfView * 0.5f * math::Deg2Rad) * aspect; }

TEST(FixedWidthViewTest, OpensTheViewOnlyOnScreensNarrowerThanItsOwn) {
    const float reference = 9.0f / 16.0f;
    struct Case {
        float aspect;
        bool opens;
    };
    const Case cases[] = {{reference, false},     {1.0f, false}, {16.0f / 9.0f, false},
                          {1170.0f / 2532, true}, {0.55f, true}, {0.3f, true}};
    for (const Case& c : cases) {
        const float fov = FixedWidthView::FieldOfViewFor(50, c.aspect, reference);
        if (!c.opens) {
            EXPECT_FLOAT_EQ(fov, 50) << c.aspect;
            continue;
        }
        EXPECT_GT(fov, 50) << c.aspect;
        EXPECT_NEAR(HalfWidth(fov, c.aspect), HalfWidth(50, reference), 1e-5f) << "the same width at " << c.aspect;
    }
    // A sliver of a window, or no height at all, leaves a usable view.
    EXPECT_LE(FixedWidthView::FieldOfViewFor(50, 0.001f, reference), 150);
    EXPECT_FLOAT_EQ(FixedWidthView::FieldOfViewFor(50, 0, reference), 50);
}

class FixedWidthViewLevel : public PanelsFixture {
protected:
    void TearDown() override { Screen::SetSize(540, 960); }
    // What share of the screen's width 4 m across the player take, once the camera has settled.
    float ShareOfWidthAcrossThePlayer(int width, int height) {
        Screen::SetSize(width, height);
        if (!launched_) {
            EXPECT_NO_FATAL_FAILURE(Launch());
            launched_ = true;
        } else {
            EXPECT_TRUE(Succeeded(world.LoadSceneNow(1)));  // the loader stays from the launch
        }
        Seconds(2.5f);
        const PlayerController* player = PlayerController::Instance();
        EXPECT_TRUE(player && Camera::Main());
        if (!player || !Camera::Main()) return 0;
        const ScreenProjection project = Camera::Main()->Projection();
        const Vec3 at = player->transform().Position();
        return (project(at + Vec3(2, 0, 0)).x - project(at - Vec3(2, 0, 0)).x) / static_cast<float>(width);
    }
    bool launched_ = false;
};

TEST_F(FixedWidthViewLevel, ATallPhoneSeesTheArenaAsWideAsTheWindow) {
    const float window = ShareOfWidthAcrossThePlayer(540, 960);
    ASSERT_GT(window, 0.05f);
    EXPECT_NEAR(ShareOfWidthAcrossThePlayer(1170, 2532), window, window * 0.02f);
    // A landscape window keeps the scene's view: the arena's size follows the screen's height.
    const float squat = (540.0f / 960) * (540.0f / 960);
    EXPECT_NEAR(ShareOfWidthAcrossThePlayer(960, 540), window * squat, window * squat * 0.02f);
}

}  // namespace
}  // namespace lf::test
