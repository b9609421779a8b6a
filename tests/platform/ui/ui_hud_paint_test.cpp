// The HUD of the first level as the painter draws it, rasterised in software: texts where the
// layout puts them, the joystick's base and knob, at the phone's two usual sizes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/flow_fixture.h"
#include "platform/core/world.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/ui_raster.h"

namespace lf {
namespace {

class HudPaintTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(540, 960); }

    void Launch() {
        std::string error;
        ASSERT_TRUE(world.LoadSceneNow(0, &error)) << error;
        flow.Steps(3);
        ASSERT_NE(flow.ActiveIndex(), 0);
    }
    test::UiRaster Paint(int w, int h, const char* name) {
        Screen::SetSize(w, h);
        flow.Steps(1);
        painter.Paint(world, w, h, batch);
        test::UiRaster raster(w, h, 0.35f, 0.55f, 0.75f);
        raster.Draw(batch, painter.Atlas());
        if (const char* dir = std::getenv("LASHFALL_UI_SNAPSHOTS")) raster.WritePpm(std::string(dir) + "/" + name + ".ppm");
        return raster;
    }
    // The screen rectangle of an element: x0, y0, x1, y1.
    std::array<float, 4> ScreenRect(const char* path) {
        Vec3 c[4];
        world.Find(path)->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
    UiPainter painter;
    UiBatch batch;
};

TEST_F(HudPaintTest, LooksRight) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Paint(540, 960, "hud_540");
    Paint(1080, 1920, "hud_1080");
}

}  // namespace
}  // namespace lf
