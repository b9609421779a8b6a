// Canvas scaling and rectangle layout: anchors, pivot and size to screen pixels.
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_fixture.h"

namespace lf {
namespace {

using test::UiFixture;

// A canvas scaled against 1080x1920 holding one element with the given rect fields.
std::string OneElement(const std::string& rectFields) {
    return R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],
        "children":[{"name":"E","components":[{"type":"RectTransform","fields":)" + rectFields +
           R"(},{"type":"Image"}]}]}]})";
}

void ExpectScreenRect(const RectTransform& rt, float x0, float y0, float x1, float y1) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, x0, 1e-3f);
    EXPECT_NEAR(c[0].y, y0, 1e-3f);
    EXPECT_NEAR(c[2].x, x1, 1e-3f);
    EXPECT_NEAR(c[2].y, y1, 1e-3f);
}

TEST(CanvasScalerTest, MatchesWidthOrHeightOnALogScale) {
    CanvasScaler scaler;  // 1080x1920, match 0.5
    struct Case {
        float w, h, match, expected;
    } cases[] = {
        {540, 960, 0.5f, 0.5f},  {1080, 1920, 0.5f, 1.0f}, {2160, 3840, 0.5f, 2.0f},
        // Wider than the reference: the geometric blend of 1 (width) and 0.5625 (height).
        {1080, 1080, 0.5f, 0.75f}, {1080, 1080, 0.0f, 1.0f}, {1080, 1080, 1.0f, 0.5625f},
        // Twice as wide and half as high balance out at 0.5.
        {2160, 960, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
    // Expand fits the whole reference (a landscape window keeps the portrait layout whole);
    // Shrink covers the screen with it. The match value plays no part in either.
    struct Fit {
        ScreenMatchMode mode;
        float w, h, expected;
    } fits[] = {
        {ScreenMatchMode::Expand, 1280, 720, 0.375f}, {ScreenMatchMode::Expand, 1080, 2400, 1.0f},
        {ScreenMatchMode::Expand, 540, 960, 0.5f},    {ScreenMatchMode::Shrink, 1280, 720, 1280.0f / 1080},
        {ScreenMatchMode::Shrink, 1080, 2400, 1.25f},
    };
    scaler.matchWidthOrHeight = 0.5f;
    for (const Fit& f : fits) {
        scaler.screenMatchMode = f.mode;
        EXPECT_NEAR(scaler.ScaleFactorFor(f.w, f.h), f.expected, 1e-5f) << f.w << "x" << f.h;
    }
    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(540, 960), 1.5f);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheScreenRectAtBothResolutions) {
    struct Case {
        const char* what;
        const char* fields;
        float rect540[4];  // x0, y0, x1, y1 in pixels at 540x960 (scale 0.5)
    } cases[] = {
        {"centred", R"({"sizeDelta":[200,100]})", {220, 455, 320, 505}},
        {"bottom centre, raised", R"({"anchorMin":[0.5,0],"anchorMax":[0.5,0],"sizeDelta":[300,300],"anchoredPosition":[0,400]})",
         {195, 125, 345, 275}},
        {"top right corner, pivot in the corner", R"({"anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"sizeDelta":[200,100],"anchoredPosition":[-20,-20]})",
         {430, 900, 530, 950}},
        {"stretched with a margin", R"({"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-100,-200]})", {25, 50, 515, 910}},
        {"stretched across the top band", R"({"anchorMin":[0,0.9],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,0]})",
         {0, 864, 540, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(OneElement(c.fields));
        const auto& rt = Get<RectTransform>("Canvas/E");
        ExpectScreenRect(rt, c.rect540[0], c.rect540[1], c.rect540[2], c.rect540[3]);
        // Twice the pixels at the reference resolution: the same layout, scale 1.
        Screen::SetSize(1080, 1920);
        ExpectScreenRect(rt, c.rect540[0] * 2, c.rect540[1] * 2, c.rect540[2] * 2, c.rect540[3] * 2);
        Screen::SetSize(540, 960);
    }
}

TEST_F(LayoutTest, TransformPositionIsThePivotsScreenPositionThroughNestedRects) {
    // A joystick-like tree: a bottom-centre base, a background inside it, a handle at its centre.
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
        {"name":"Joystick","components":[{"type":"RectTransform","fields":{"anchorMin":[0.5,0],"anchorMax":[0.5,0],
            "pivot":[0.5,0],"sizeDelta":[600,600],"anchoredPosition":[0,100]}}],
         "children":[{"name":"Background","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],
                "pivot":[0,0],"sizeDelta":[400,400],"anchoredPosition":[100,100]}},{"type":"Image"}],
            "children":[{"name":"Handle","components":[{"type":"RectTransform","fields":{"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5],
                "sizeDelta":[150,150]}},{"type":"Image"}]}]}]}]}]})");
    auto& bg = Get<RectTransform>("Canvas/Joystick/Background");
    // Base pivot at (270, 50) px; the background's lower-left corner 50 px right and up of the base's.
    EXPECT_NEAR(bg.transform().Position().x, 270 - 150 + 50, 1e-3f);
    EXPECT_NEAR(bg.transform().Position().y, 50 + 50, 1e-3f);
    // Moving the pivot to the centre keeps the anchored position: the rect moves, the pivot point does not.
    bg.SetPivot({0.5f, 0.5f});
    const Vec3 centre = bg.transform().Position();
    EXPECT_NEAR(centre.x, 170, 1e-3f);
    EXPECT_NEAR(centre.y, 100, 1e-3f);
    EXPECT_NEAR(bg.WorldCenter().x, 170, 1e-3f);
    const auto& handle = Get<RectTransform>("Canvas/Joystick/Background/Handle");
    EXPECT_NEAR(handle.transform().Position().x, 170, 1e-3f);
    EXPECT_NEAR(handle.transform().Position().y, 100, 1e-3f);
    EXPECT_NEAR(handle.Rect().width, 150, 1e-4f);  // canvas units stay; pixels halve
}

TEST_F(LayoutTest, ScreenResizeLaysOutAgainAndRespectsStretching) {
    Load(OneElement(R"({"anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"sizeDelta":[0,200]})"));
    const auto& rt = Get<RectTransform>("Canvas/E");
    auto& canvas = Get<Canvas>("Canvas");
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    Screen::SetSize(1080, 1080);  // landscape-ish: scale 0.75, canvas 1440 units wide
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.75f);
    EXPECT_NEAR(rt.Rect().width, 1440, 1e-2f);
    ExpectScreenRect(rt, 0, 0, 1080, 150);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPositionAndSurvivesRelayout) {
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
        {"name":"A","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"sizeDelta":[100,100]}}]},
        {"name":"B","components":[{"type":"RectTransform","fields":{"anchorMin":[1,1],"anchorMax":[1,1],"sizeDelta":[100,100]}}]},
        {"name":"Icon","components":[{"type":"RectTransform","fields":{"sizeDelta":[50,50]}},{"type":"Image"}]}]}]})");
    auto& icon = Get<RectTransform>("Canvas/Icon");
    // As a tween or a fly-in effect would: put it at a screen point through its Transform.
    icon.transform().SetPosition({100, 200, 0});
    EXPECT_NEAR(icon.AnchoredPosition().x, (100 - 270) * 2, 1e-3f);
    EXPECT_NEAR(icon.AnchoredPosition().y, (200 - 480) * 2, 1e-3f);
    Screen::SetSize(1080, 1920);  // relayout keeps the element where its anchored position says
    EXPECT_NEAR(icon.transform().Position().x, 200, 1e-3f);
    EXPECT_NEAR(icon.transform().Position().y, 400, 1e-3f);

    // Re-parenting with the world position kept: the new anchored position is relative to B's anchors.
    Screen::SetSize(540, 960);
    icon.transform().SetParent(&Find("Canvas/B").transform(), true);
    EXPECT_NEAR(icon.transform().Position().x, 100, 1e-3f);
    const Vec2 ap = icon.AnchoredPosition();
    // B's pivot sits in the screen's top right corner (540, 960).
    EXPECT_NEAR(ap.x, (100 - 540) * 2, 1e-3f);
    EXPECT_NEAR(ap.y, (200 - 960) * 2, 1e-3f);
    icon.SetAnchoredPosition(ap);
    EXPECT_NEAR(icon.transform().Position().x, 100, 1e-3f);
    EXPECT_NEAR(icon.transform().Position().y, 200, 1e-3f);
}

TEST_F(LayoutTest, OverlayConversionsBetweenScreenAndLocalPoints) {
    Load(OneElement(R"({"anchorMin":[0.5,0],"anchorMax":[0.5,0],"sizeDelta":[300,300],"anchoredPosition":[0,400]})"));
    const auto& rt = Get<RectTransform>("Canvas/E");  // centre (270, 200) px, 150 px wide
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {300, 180}, nullptr, local));
    EXPECT_NEAR(local.x, 60, 1e-3f);  // 30 px = 60 canvas units at scale 0.5
    EXPECT_NEAR(local.y, -40, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {345, 275}, nullptr));  // the corner counts
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {346, 200}, nullptr));
    const Vec2 s = RectTransformUtility::WorldToScreenPoint(nullptr, rt.transform().Position());
    EXPECT_NEAR(s.x, 270, 1e-3f);
    EXPECT_NEAR(s.y, 200, 1e-3f);
    Vec2 centre;
    ASSERT_TRUE(RectTransformUtility::ElementScreenCenter(Find("Canvas/E"), centre));
    EXPECT_EQ(centre, s);
    EXPECT_FALSE(RectTransformUtility::ElementScreenCenter(*world.CreateObject("Plain"), centre));

    // A rotated element: the conversion follows its plane.
    auto& e = Find("Canvas/E");
    e.transform().SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {270, 230}, nullptr, local));
    EXPECT_NEAR(std::fabs(local.x), 60, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
}

TEST_F(LayoutTest, ElementsWithoutARectTransformGetOneAndCanvasesWithoutAScalerUseTheirFactor) {
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas","fields":{"scaleFactor":2}}],
        "children":[{"name":"Label","components":[{"type":"Text","fields":{"text":"Lv. 1"}}]}]}]})");
    EXPECT_FLOAT_EQ(Get<Canvas>("Canvas").ScaleFactor(), 2.0f);
    const auto* rt = Find("Canvas/Label").GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_NEAR(rt->transform().Position().x, 270, 1e-3f);  // centred by default
    EXPECT_NEAR(rt->WorldCenter().y, 480, 1e-3f);
    EXPECT_NEAR(Get<RectTransform>("Canvas").Rect().width, 270, 1e-3f);
}

}  // namespace
}  // namespace lf
