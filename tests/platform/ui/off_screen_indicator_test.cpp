// The off-screen indicator: where an arrow sits on the edge and which way it points, for points
// beside, above, below and behind the camera; and in a world, one arrow per enabled target out
// of view, none for a target on screen, switched off or destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/off_screen_indicator.h"
#include "platform/ui/off_screen_target.h"
#include "ui_fixture.h"

namespace lf::test {
namespace {

// Each case follows a line from the screen centre (270, 480), not the middle of the inset area,
// out to the first side of lo..hi it meets.
TEST(EdgeArrowPlacement, SitsWhereTheLineFromTheCentreCrossesTheAreaAndPointsAlongIt) {
    const Vec2 screen{540, 960}, lo{40, 40}, hi{500, 800};  // more room kept at the top
    // point is in screen pixels with the depth in z, and a negative z means behind the camera.
    // Angles are in degrees counter-clockwise from straight up, so right is -90 and left is 90.
    struct Case {
        const char* what;
        Vec3 point;
        bool shown;
        Vec2 at;
        float angle;
    };
    // Whether an arrow shows depends on the full screen, borders included: (540, 0) lies outside
    // lo..hi yet gets none. For the far right point the offset is (1730, 100); the right side is
    // 230 px from the centre, so y rises by 100 * 230 / 1730, about 13.3. A point behind has its
    // offset reversed, and with no offset at all the arrow goes to the bottom.
    const Case cases[] = {
        {"on screen", {270, 480, 5}, false, {0, 0}, 0},
        {"on the very edge", {540, 0, 5}, false, {0, 0}, 0},
        {"right", {900, 480, 5}, true, {500, 480}, -90},
        {"left", {-300, 480, 5}, true, {40, 480}, 90},
        {"above: the top inset holds", {270, 2000, 5}, true, {270, 800}, 0},
        {"below", {270, -50, 5}, true, {270, 40}, 180},
        {"far right, a little up: the right side", {2000, 580, 5}, true, {500, 480 + 100 * 230.0f / 1730}, -86.6f},
        {"low right: the bottom side first", {370, -1000, 5}, true, {270 + 100 * 440.0f / 1480, 40}, -176.1f},
        {"behind, seen mirrored to the left", {100, 480, -5}, true, {500, 480}, -90},
        {"behind, in the middle of the picture", {270, 480, -5}, true, {270, 40}, 180},
    };
    for (const Case& c : cases) {
        const EdgeArrow a = PlaceEdgeArrow(c.point, screen, lo, hi);
        EXPECT_EQ(a.shown, c.shown) << c.what;
        // The position and angle of a hidden case are only fillers, so they are not compared.
        if (!c.shown || !a.shown) continue;
        EXPECT_NEAR(a.position.x, c.at.x, 0.05f) << c.what;
        EXPECT_NEAR(a.position.y, c.at.y, 0.05f) << c.what;
        // The remainder folds the difference into -180 to 180, so 180 and -180 count as the same
        // direction.
        const float turn = std::remainder(a.angle - c.angle, 360.0f);
        EXPECT_NEAR(turn, 0, 0.1f) << c.what << ": " << a.angle;
    }
}

// A move leaves the half size of 20 plus a gap of 4 between arrow and box. From y 430 the hint
// offers 400 - 24 = 376 or 520 + 24 = 544, and 376 is nearer.
TEST(EdgeArrowPlacement, StepsAsideAlongItsEdgeToTheNearerSpotClearOfTheBoxesKeptClear) {
    const Vec2 lo{40, 40}, hi{500, 800};
    const float half = 20;
    // Each box is its lower-left corner, then its upper-right one, in pixels.
    const PixelBox hint{{0, 400}, {540, 520}}, gemBox{{380, 780}, {540, 840}}, countBox{{0, 780}, {150, 840}};
    struct Case {
        const char* what;
        Vec2 at;
        std::vector<PixelBox> boxes;
        Vec2 expected;
    };
    // The gap applies only once a move is needed: at 379 the arrow reaches 399, short of the hint
    // at 400, and stays. In the corner, going right past countBox costs 134 px and going down 44,
    // so it goes down.
    const Case cases[] = {
        {"clear of every box: stays", {500, 300}, {hint, gemBox}, {500, 300}},
        {"on the right side in the hint's lower part: below it, a gap apart", {500, 430}, {hint}, {500, 376}},
        {"in its upper part: above it", {500, 500}, {hint}, {500, 544}},
        {"its own half size counts", {500, 385}, {hint}, {500, 376}},
        {"just clear by its half size", {500, 379}, {hint}, {500, 379}},
        {"on the top edge under a box: across to the free side", {420, 800}, {gemBox}, {356, 800}},
        {"a second box in the way is passed too", {490, 800}, {gemBox, PixelBox{{300, 780}, {380, 840}}}, {276, 800}},
        {"no room on its edge either way: stays", {500, 460}, {PixelBox{{0, 0}, {540, 960}}}, {500, 460}},
        {"in a corner: the nearer of both edges", {40, 800}, {countBox}, {40, 756}},
    };
    for (const Case& c : cases) {
        const Vec2 got = StepAsideAlongEdge(c.at, half, lo, hi, c.boxes.data(), static_cast<int>(c.boxes.size()));
        EXPECT_NEAR(got.x, c.expected.x, 0.01f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 0.01f) << c.what;
    }
}

// The canvas has no scaler and keeps its default factor, so the margin of 50 is 50 pixels. Hint
// starts inactive and must not push arrows until a test shows it.
class OffScreenIndicatorTest : public UiFixture {
protected:
    // Seen is straight ahead of the camera at z -10. Right is far outside the view, whose half
    // height ten units away is about 5.8, and Behind is 20 units to the rear.
    void SetUp() override {
        Load(R"({"objects":[
          {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","fields":{"fieldOfView":60}}]},
          {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Indicator","components":[
              {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
              {"type":"OffScreenIndicator","fields":{"margin":50,"keepClearOf":["Canvas/Hint"]}}]},
            {"name":"Hint","active":false,"components":[
              {"type":"RectTransform","fields":{"anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],
                "sizeDelta":[200,100],"anchoredPosition":[0,440]}}]}]},
          {"name":"Seen","position":[0,0,0],"components":[{"type":"OffScreenTarget"}]},
          {"name":"Right","position":[40,0,0],"components":[{"type":"OffScreenTarget","fields":{"color":[0,1,0,1]}}]},
          {"name":"Behind","position":[0,0,-30],"components":[{"type":"OffScreenTarget"}]}]})");
        // Frames run here so that the tests can read placed arrows before running any of their
        // own.
        Frame();
        Frame();
    }
    OffScreenIndicator& indicator() { return Get<OffScreenIndicator>("Canvas/Indicator"); }
    // Gathers the images really active under the indicator, a check on the count it reports
    // itself. Tests index the result by order of enabling.
    std::vector<Image*> ShownArrows() {
        std::vector<Image*> out;
        Find("Canvas/Indicator").GetComponentsInChildren<Image>(out);  // the active ones
        return out;
    }
};

TEST_F(OffScreenIndicatorTest, OneArrowPerTargetOutOfViewAndNoneOnceTheyAreSwitchedOffOrGone) {
    ASSERT_EQ(indicator().ShownArrows(), 2);
    std::vector<Image*> arrows = ShownArrows();
    // Must stop the test on failure, since both entries are indexed below.
    ASSERT_EQ(arrows.size(), 2u);
    // In order of enabling: Right, then Behind.
    EXPECT_EQ(arrows[0]->color, (Color{0, 1, 0, 1}));
    EXPECT_NEAR(arrows[0]->transform().Position().x, 540 - 50, 0.5f);
    EXPECT_NEAR(arrows[0]->transform().Position().y, 480, 0.5f);
    EXPECT_NEAR(arrows[1]->transform().Position().y, 50, 0.5f);  // behind: at the bottom

    Get<OffScreenTarget>("Right").SetEnabled(false);
    Frame();
    EXPECT_EQ(indicator().ShownArrows(), 1);
    // With Right off, the one arrow left is Behind's, now at index 0 and still on the bottom edge.
    EXPECT_NEAR(ShownArrows().at(0)->transform().Position().y, 50, 0.5f);

    world.Destroy(&Find("Behind"));
    Frame();
    Frame();
    EXPECT_EQ(indicator().ShownArrows(), 0);
    EXPECT_TRUE(ShownArrows().empty());

    // Switching a target back on must bring its arrow back; together with Seen, moved out of view,
    // that makes two.
    Get<OffScreenTarget>("Right").SetEnabled(true);
    Find("Seen").transform().SetPosition({0, -60, 0});  // below the view
    Frame();
    EXPECT_EQ(indicator().ShownArrows(), 2);
}

TEST_F(OffScreenIndicatorTest, AnArrowKeepsClearOfABoxWhileItIsShown) {
    // Taken while Hint is inactive, as the spot to compare with after it is hidden again.
    const float natural = ShownArrows().at(0)->transform().Position().y;
    ASSERT_NEAR(natural, 480, 0.5f);
    Find("Canvas/Hint").SetActive(true);  // y 440 to 540 at the right edge
    Frame();
    // From 480 the way down ends at 404, 76 px off, and the way up at 540 + 36 = 576, 96 px off.
    const Vec3 at = ShownArrows().at(0)->transform().Position();
    EXPECT_NEAR(at.x, 540 - 50, 0.5f) << "still on its edge";
    EXPECT_NEAR(at.y, 440 - 32 - 4, 0.5f) << "below the box, the nearer way, by half its size and a gap";
    // Once the box is hidden the arrow must return to its first spot, so a sidestep may not carry
    // over into later frames.
    Find("Canvas/Hint").SetActive(false);
    Frame();
    EXPECT_NEAR(ShownArrows().at(0)->transform().Position().y, natural, 0.5f);
}

}  // namespace
}  // namespace lf::test
