// The HUD of the first level as the painter draws it, rasterised in software: texts where the
// layout puts them, the joystick's base and knob, at the phone's two usual sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "flow/flow_fixture.h"
#include "platform/ui/event_system.h"
#include "platform/core/world.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/ui_raster.h"
#include "support/succeeded.h"

namespace lf {
namespace {

class HudPaintTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(540, 960); }

    void Launch() {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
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

using test::BrightIn;
using test::Ink;

TEST_F(HudPaintTest, LevelLabelAndGemTotalAreDrawnInTheirRectanglesAtBothSizes) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const test::UiRaster r = Paint(w, h, ("hud_" + std::to_string(w)).c_str());
        const float scale = w / 1080.0f;
        // "Lv. 1", 72 units high, centred in its box at the top.
        const auto level = ScreenRect("Canvas/HUD/LevelText");
        const Ink label = BrightIn(r, level);
        EXPECT_GT(label.count, 800 * scale * scale);
        EXPECT_NEAR(label.MidX(), (level[0] + level[2]) / 2, 2 + 3 * scale);
        EXPECT_NEAR(label.MidY(), (level[1] + level[3]) / 2, 2 + 8 * scale);
        EXPECT_NEAR(label.maxY - label.minY, 52 * scale, 3 + 4 * scale) << "cap height of a 72-unit font";
        // Nothing white between the label and the boxes beside it, nor below the label down to
        // the level's name banner.
        const float bannerTop = ScreenRect("Canvas/HUD/LevelTitle")[3];
        ASSERT_LT(bannerTop, level[1] - 60 * scale) << "the banner keeps clear of the label";
        const float belowTo = std::max(level[1] - 200 * scale, bannerTop + 1);
        EXPECT_EQ(BrightIn(r, {level[0], belowTo, level[2], level[1] - 10 * scale}).count, 0);
        // The gem total "0" sits left-aligned after the gem icon inside its box.
        const auto gemText = ScreenRect("Canvas/HUD/TotalGemBox/TotalGemText");
        const Ink total = BrightIn(r, gemText);
        EXPECT_GT(total.count, 300 * scale * scale);
        EXPECT_NEAR(total.minX, gemText[0] + 4 * scale, 2 + 2 * scale) << "left-aligned";
        EXPECT_NEAR(total.MidY(), (gemText[1] + gemText[3]) / 2, 2 + 6 * scale);
    }
}

TEST_F(HudPaintTest, KnobSitsOnTheBaseAndFollowsADrag) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::UiRaster r = Paint(w, h, ("knob_" + std::to_string(w)).c_str());
        const auto base = ScreenRect("Canvas/Joystick/Background");
        const float cx = (base[0] + base[2]) / 2, cy = (base[1] + base[3]) / 2, radius = (base[2] - base[0]) / 2;
        const float background = r.Luma(5, 5);
        EXPECT_GT(r.Luma(int(cx), int(cy)), 0.8f) << "the knob is white";
        EXPECT_LT(r.Luma(int(cx + radius * 0.53f), int(cy + radius * 0.53f)), background - 0.05f) << "the base is darker than the scene";
        // A press at twice the radius to the right moves the knob as far as it goes: to the
        // ring's inner edge, all of it still inside the base.
        EventSystem::For(world).QueuePointer(PointerEventType::Down, {cx + 2 * radius, cy});
        r = Paint(w, h, ("knob_dragged_" + std::to_string(w)).c_str());
        EXPECT_GT(r.Luma(int(cx + 0.6f * radius), int(cy)), 0.8f);
        EXPECT_LT(r.Luma(int(cx), int(cy)), 0.6f) << "the centre shows the base again";
        EXPECT_LT(r.Luma(int(cx + 1.05f * radius), int(cy)), 0.6f) << "nothing of the knob outside the base";
        EventSystem::For(world).QueuePointer(PointerEventType::Up, {cx + 2 * radius, cy});
        r = Paint(w, h, "knob_released");
        EXPECT_GT(r.Luma(int(cx), int(cy)), 0.8f) << "released, the knob is back in the middle";
    }
}

}  // namespace
}  // namespace lf
