// The UI painter: what the renderer is handed for a canvas. Canvases here use a constant scale
// of 1, so canvas units are screen pixels on the 540x960 screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/ui_batch.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_font.h"
#include "support/log_capture.h"

namespace lf {
namespace {

using test::UiFixture;

// One element on a constant-scale overlay canvas.
std::string Element(const std::string& rect, const std::string& graphic, const std::string& extra = "") {
    // The arguments are spliced into the JSON as raw text. `rect` is the whole fields object of
    // the RectTransform, `graphic` is one or more component objects joined by commas, and `extra`
    // lands after E inside the canvas's children, so a non-empty one has to begin with a comma.
    return R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"E","components":[
        {"type":"RectTransform","fields":)" + rect + "}," + graphic + "]}" + extra + "]}]}";
}

// Starts inside out, so the first vertex folded in sets all four sides. An empty batch leaves x0
// greater than x1, which is why the tests assert the vertex count before they use the bounds.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const UiBatch& b) {
    Bounds r;
    for (const UiVertex& v : b.vertices) r.x0 = std::min(r.x0, v.x), r.y0 = std::min(r.y0, v.y), r.x1 = std::max(r.x1, v.x), r.y1 = std::max(r.y1, v.y);
    return r;
}

// The painter and the batch live as long as the test, so a second Paint meets the atlas and the
// vertex storage the first one left. The tests on reuse and on logging once depend on that.
class UiPainterTest : public UiFixture {
protected:
    UiPainter painter;
    UiBatch batch;
    // The screen size is read at each call, so a test that resizes the screen only has to paint
    // again.
    void Paint() { painter.Paint(world, Screen::Width(), Screen::Height(), batch); }
    // Turns a width in atlas pixels into the span of u it covers. The atlas width is read at the
    // time of the call, so call this after painting.
    float AtlasU(float pixels) const { return pixels / static_cast<float>(painter.Atlas().width); }
};

TEST_F(UiPainterTest, DrawsImagesBackToFrontWithTheirGroupsAlpha) {
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Back","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,50]}},
            {"type":"Image","fields":{"color":[1,0,0,1]}}]},
        {"name":"Group","components":[{"type":"CanvasGroup","fields":{"alpha":0.5}}],"children":[
            {"name":"Front","components":[{"type":"RectTransform","fields":{"anchoredPosition":[10,0],"sizeDelta":[20,20]}},
                {"type":"Image","fields":{"color":[0,0,1,0.5]}}]}]}]}]})");
    Paint();
    // Each image is one quad of four vertices and six indices. The Group object has no graphic and
    // adds nothing of its own.
    ASSERT_EQ(batch.vertices.size(), 8u);
    ASSERT_EQ(batch.indices.size(), 12u);
    // The back image first, over its rect (centred on a 540x960 overlay).
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 220);
    // Vertex 0 is the lower left corner and vertex 2 the one opposite, with y growing upwards:
    // 100x50 around (270, 480) runs from 220 to 320 across and from 455 to 505 up.
    EXPECT_FLOAT_EQ(batch.vertices[0].y, 455);
    EXPECT_FLOAT_EQ(batch.vertices[2].x, 320);
    EXPECT_FLOAT_EQ(batch.vertices[2].y, 505);
    EXPECT_EQ(batch.vertices[0].r, 255);
    EXPECT_EQ(batch.vertices[0].a, 255);
    const UiVertex& front = batch.vertices[4];
    EXPECT_EQ(front.b, 255);
    // 255 * 0.25 is 63.75, so the alpha has to be rounded; cutting it off would give 63.
    EXPECT_EQ(front.a, 64);  // 0.5 of the colour times 0.5 of the group
    // The centre moves 10 to the right, to 280, and half the width of 20 brings the left edge back
    // to 270.
    EXPECT_FLOAT_EQ(front.x, 270);
    // Indices count from the start of the whole batch, not from their own quad: the second quad's
    // six begin at index 6 and refer to vertices 4 to 7.
    EXPECT_EQ(batch.indices[6], 4u);
}

TEST_F(UiPainterTest, WhatIsNotSeenIsNotDrawn) {
    // The first case is the control: it shows that this 10x10 element does draw, so the zeros
    // after it come from the one thing each case changes.
    struct Case {
        const char* what;
        std::string scene;
        size_t vertices;
    } cases[] = {
        {"a visible image", Element(R"({"sizeDelta":[10,10]})", R"({"type":"Image"})"), 4},
        {"a disabled image", Element(R"({"sizeDelta":[10,10]})", R"({"type":"Image","enabled":false})"), 0},
        {"a transparent colour", Element(R"({"sizeDelta":[10,10]})", R"({"type":"Image","fields":{"color":[1,1,1,0]}})"), 0},
        {"a transparent group", Element(R"({"sizeDelta":[10,10]})", R"({"type":"CanvasGroup","fields":{"alpha":0}},{"type":"Image"})"), 0},
        {"a zero-sized rectangle", Element(R"({"sizeDelta":[0,10]})", R"({"type":"Image"})"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.scene);
        Paint();
        EXPECT_EQ(batch.vertices.size(), c.vertices);
    }
    Load(Element(R"({"sizeDelta":[10,10]})", R"({"type":"Image"})"));
    // Switched off on the live object after loading, so this covers a change at run time and not a
    // flag read from the scene.
    Find("Canvas/E").SetActive(false);
    Paint();
    EXPECT_TRUE(batch.vertices.empty()) << "an inactive object";
    // A group that ignores its parents shows through a transparent one above it.
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasGroup","fields":{"alpha":0}}],"children":[
        {"name":"E","components":[{"type":"CanvasGroup","fields":{"alpha":0.5,"ignoreParentGroups":true}},
            {"type":"RectTransform","fields":{"sizeDelta":[10,10]}},{"type":"Image"}]}]}]})");
    Paint();
    ASSERT_EQ(batch.vertices.size(), 4u);
    // 0.5 * 255 is 127.5, rounded to 128. Had the canvas's alpha of 0 been multiplied in, the
    // image would have been left out altogether.
    EXPECT_EQ(batch.vertices[0].a, 128);
}

TEST_F(UiPainterTest, LaterSortingOrderDrawsOnTopWhateverTheEnablingOrder) {
    // Top stands first in the scene, so drawing in scene order would put its red quad at vertex 0.
    // Only sorting by sortingOrder puts Under's green one there.
    Load(R"({"objects":[
        {"name":"Top","components":[{"type":"Canvas","fields":{"sortingOrder":5}}],"children":[
            {"name":"E","components":[{"type":"RectTransform","fields":{"sizeDelta":[10,10]}},{"type":"Image","fields":{"color":[1,0,0,1]}}]}]},
        {"name":"Under","components":[{"type":"Canvas"}],"children":[
            {"name":"E","components":[{"type":"RectTransform","fields":{"sizeDelta":[10,10]}},{"type":"Image","fields":{"color":[0,1,0,1]}}]}]}]})");
    Paint();
    ASSERT_EQ(batch.vertices.size(), 8u);
    EXPECT_EQ(batch.vertices[0].g, 255) << "the lower sorting order first";
    EXPECT_EQ(batch.vertices[4].r, 255);
}

TEST_F(UiPainterTest, RoundedSpritesKeepTheirCornersAtAnySize) {
    struct Case {
        // With a border of 24, the 300x100 panel keeps 24 because half its short side is 50. The
        // 30x20 panel has only 10 to give, so opposite corners meet in the middle of its height
        // without overlapping.
        float w, h, corner;  // the corner is the border, or half the short side when that is smaller
    } cases[] = {{300, 100, 24}, {30, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Load(Element(R"({"sizeDelta":[)" + std::to_string(c.w) + "," + std::to_string(c.h) + "]}",
                     R"({"type":"Image","fields":{"sprite":"panel_round"}})"));
        Paint();
        // The grid is stored row by row from the lower left: vertices 0 to 3 are the bottom edge,
        // 4 begins the second row and 15 is the top right corner. Nine patches of six indices make
        // 54.
        ASSERT_EQ(batch.vertices.size(), 16u) << "nine patches on a 4x4 grid";
        ASSERT_EQ(batch.indices.size(), 54u);
        // For 300x100 the lower left corner is (120, 430), so the inner columns are expected at
        // 144 and 396.
        const float x0 = 270 - c.w / 2, y0 = 480 - c.h / 2;
        EXPECT_FLOAT_EQ(batch.vertices[1].x, x0 + c.corner);
        EXPECT_FLOAT_EQ(batch.vertices[2].x, x0 + c.w - c.corner);
        EXPECT_FLOAT_EQ(batch.vertices[4].y, y0 + c.corner);
        EXPECT_FLOAT_EQ(batch.vertices[15].x, x0 + c.w);
        // The corner patch shows the sprite's whole corner, whatever its size on screen.
        EXPECT_NEAR(batch.vertices[1].u - batch.vertices[0].u, AtlasU(48), 1e-6f);
    }
}

TEST_F(UiPainterTest, ImageTypesPlaceTheSprite) {
    // The needle is 64 x 256: kept in shape, it is a quarter as wide as high.
    Load(Element(R"({"sizeDelta":[100,100]})", R"({"type":"Image","fields":{"sprite":"needle","preserveAspect":true}})"));
    Paint();
    ASSERT_EQ(batch.vertices.size(), 4u);
    // The height of 100 is the limit, so the width becomes 100 * 64 / 256 = 25, half of it on each
    // side of the centre. The height stays full, from 430 up.
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 270 - 12.5f);
    EXPECT_FLOAT_EQ(batch.vertices[2].x, 270 + 12.5f);
    EXPECT_FLOAT_EQ(batch.vertices[0].y, 430);
    // Filled: the shown part from the left, the texture cut the same.
    Load(Element(R"({"sizeDelta":[100,100]})", R"({"type":"Image","fields":{"sprite":"coin","type":"Filled","fillAmount":0.25}})"));
    Paint();
    ASSERT_EQ(batch.vertices.size(), 4u);
    // A quarter of 100 pixels from the left edge at 220 ends at 245. The u span has to shrink by
    // the same quarter of the coin's 128 atlas pixels, or the picture would be squeezed instead of
    // cut.
    EXPECT_FLOAT_EQ(batch.vertices[2].x, 220 + 25);
    EXPECT_NEAR(batch.vertices[2].u - batch.vertices[0].u, AtlasU(128) * 0.25f, 1e-6f);
    // Set on the live component without a reload: the next Paint has to read the field afresh, and
    // a fill of nothing gives no quad at all.
    Find("Canvas/E").GetComponent<Image>()->fillAmount = 0;
    Paint();
    EXPECT_TRUE(batch.vertices.empty());
}

TEST_F(UiPainterTest, UnknownSpriteDrawsAPlainRectangleAndSaysSoOnce) {
    // The capture is set up before loading and painting, so a message from either step is counted.
    test::LogCapture log;
    Load(Element(R"({"sizeDelta":[10,10]})", R"({"type":"Image","fields":{"sprite":"no_such"}})"));
    Paint();
    // The second frame is what tests "once": a painter that did not remember the name it had
    // reported would log it again here.
    Paint();
    ASSERT_EQ(batch.vertices.size(), 4u);
    EXPECT_EQ(batch.vertices[0].u, batch.vertices[2].u) << "one white texel";
    ASSERT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) { return l.find("no_such") != std::string::npos; }), 1);
}

TEST_F(UiPainterTest, TextSitsInItsRectangleByItsAlignment) {
    // Listed row by row, so the index splits into column a % 3 and row a / 3. MiddleRight is 5,
    // which gives column 2 and row 1.
    const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(names[a]);
        Load(Element(R"({"sizeDelta":[300,200]})", std::string(R"({"type":"Text","fields":{"text":"Hig","fontSize":40,"alignment":")") + names[a] + "\"}}"));
        Paint();
        ASSERT_EQ(batch.vertices.size(), 12u) << "three glyphs";
        const Bounds b = BoundsOf(batch);
        // The 300x200 rectangle around the screen's centre (270, 480), y upwards.
        const float left = 120, right = 420, bottom = 380, top = 580;
        EXPECT_GE(b.x0, left - 0.5f);
        EXPECT_LE(b.x1, right + 0.5f);
        const int column = a % 3, row = a / 3;
        if (column == 0) {
            // The ink may begin 0 to 6 pixels inside the edge, which leaves room for the blank
            // margin a glyph has on its left.
            EXPECT_NEAR(b.x0, left + 3, 3);
        }
        if (column == 1) {
            EXPECT_NEAR((b.x0 + b.x1) / 2, 270, 3);
        }
        if (column == 2) {
            EXPECT_NEAR(b.x1, right - 1, 3);
        }
        // Rows by the font's ascent and descent: "H" tops near the ascent, "g" drops to the descent.
        if (row == 0) {
            EXPECT_NEAR(b.y1, top - 8, 6);
        }
        if (row == 1) {
            EXPECT_NEAR((b.y0 + b.y1) / 2, 480, 6);
        }
        if (row == 2) {
            EXPECT_NEAR(b.y0, bottom + 2, 4);
        }
    }
}

TEST_F(UiPainterTest, TextWrapsAtBlanksAndLineFeeds) {
    struct Case {
        // The long word has no blank to break at, so it stays on one line and runs out of its
        // 40-unit box. Two blanks in a row must not make a line of their own.
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"one two three", 1000, 1}, {"one two three", 100, 3}, {"one\ntwo", 1000, 2},
        {"unbreakablewordwiderthanitsbox", 40, 1}, {"a  b", 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // JSON allows no raw line feed inside a string, so that one case is written as a backslash
        // and an n, which the parser turns back into a line feed.
        Load(Element(R"({"sizeDelta":[)" + std::to_string(c.width) + ",400]}",
                     std::string(R"({"type":"Text","fields":{"fontSize":30,"text":")") +
                         (std::string(c.text) == "one\ntwo" ? "one\\ntwo" : c.text) + "\"}}"));
        Paint();
        // Lines by their glyphs' distinct bottom rows, 30-unit lines apart.
        std::vector<float> rows;
        // Steps from glyph to glyph, as each has four vertices; the first is a lower corner, so
        // its y is the glyph's bottom.
        for (size_t i = 0; i < batch.vertices.size(); i += 4) {
            const float y = batch.vertices[i].y;
            if (std::none_of(rows.begin(), rows.end(), [&](float r) { return std::fabs(r - y) < 20; })) rows.push_back(y);
        }
        EXPECT_EQ(static_cast<int>(rows.size()), c.lines);
    }
}

TEST_F(UiPainterTest, GlyphsAreRasterisedAtTheScreensSize) {
    // The same label on a canvas scaled with the screen: twice the screen, twice the pixels.
    const std::string scene = R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
        {"name":"E","components":[{"type":"RectTransform","fields":{"sizeDelta":[600,200]}},
            {"type":"Text","fields":{"text":"Lv. 1","fontSize":72,"alignment":"MiddleCenter"}}]}]}]})";
    float widths[2];
    for (int i = 0; i < 2; ++i) {
        // The size is set before loading and painting, so layout and glyphs both see it. The
        // scaler halves canvas units on a 540-wide screen, so the 72-unit font is 36 pixels high
        // first and 72 the second time.
        Screen::SetSize(540 * (i + 1), 960 * (i + 1));
        Load(scene);
        Paint();
        const Bounds b = BoundsOf(batch);
        widths[i] = b.x1 - b.x0;
        // Whole pixels on screen: the glyph quads match their atlas size exactly.
        const UiVertex& v0 = batch.vertices[0];
        const UiVertex& v2 = batch.vertices[2];
        // The quad is as many pixels wide on screen as in the atlas. A glyph kept from the smaller
        // size and stretched would fail here, although its width on screen would still double.
        EXPECT_NEAR((v2.x - v0.x), (v2.u - v0.u) * painter.Atlas().width, 1e-3f);
        EXPECT_EQ(v0.x, std::round(v0.x)) << "snapped to the pixel grid";
    }
    // Glyphs are fitted to whole pixels at each size separately, so the doubling is only good to a
    // few pixels.
    EXPECT_NEAR(widths[1], 2 * widths[0], 3);
}

TEST_F(UiPainterTest, SteadyFramesReuseTheBatchAndTheAtlas) {
    Load(Element(R"({"sizeDelta":[300,100]})", R"({"type":"Text","fields":{"text":"Gems 120","fontSize":30}})"));
    Paint();
    // Storage address, capacity and atlas version are taken after the first paint, which is
    // allowed to allocate and to draw glyphs; the second is not.
    const size_t capacity = batch.vertices.capacity();
    const uint64_t version = painter.Atlas().version;
    const UiVertex* data = batch.vertices.data();
    Find("Canvas/E").GetComponent<Text>()->text = "Gems 210";  // the same glyphs again
    Paint();
    EXPECT_EQ(batch.vertices.data(), data);
    EXPECT_EQ(batch.vertices.capacity(), capacity);
    EXPECT_EQ(painter.Atlas().version, version) << "no glyph drawn anew";
    EXPECT_EQ(painter.Atlas().changedTop, 0);
    EXPECT_EQ(painter.Atlas().changedBottom, painter.Atlas().height) << "nothing taken yet: the whole atlas";
    // Reports the atlas as uploaded, which empties the range of changed rows. Until this call the
    // range stays the whole atlas, however many frames are painted.
    painter.AtlasTaken();
    Find("Canvas/E").GetComponent<Text>()->text = "Gems 999";
    Paint();
    const UiAtlas& atlas = painter.Atlas();
    EXPECT_GT(atlas.version, version) << "a new digit is drawn into the atlas";
    // Only the new glyph's rows are to go up again: a strip, not the whole atlas.
    EXPECT_GT(atlas.changedBottom, atlas.changedTop);
    // At a scale of 1 the 30-unit font needs fewer than 40 rows for a glyph, and 9 is the only
    // character not drawn before.
    EXPECT_LE(atlas.changedBottom - atlas.changedTop, 40);
    bool inked = false;
    // changedBottom is one past the last changed row. The test reads the fourth byte of each RGBA
    // texel, its alpha, and stops at the first one that is not clear.
    for (int y = atlas.changedTop; y < atlas.changedBottom; ++y)
        for (int x = 0; x < atlas.width && !inked; ++x)
            inked = atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3] > 0;
    EXPECT_TRUE(inked) << "the strip holds the glyph";
    painter.AtlasTaken();
    Paint();
    EXPECT_EQ(painter.Atlas().changedTop, painter.Atlas().changedBottom) << "steady: nothing to upload";
}

TEST_F(UiPainterTest, CanvasesSeenThroughACameraAreProjected) {
    // The real perspective camera: a camera-space canvas shows its elements where an overlay
    // would; a world-space canvas without a camera is seen through the main camera.
    Load(R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
      {"name":"Canvas","components":[{"type":"Canvas","fields":{"renderMode":"ScreenSpaceCamera","worldCamera":"Cam","planeDistance":5}}],
       "children":[{"name":"E","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,100]}},{"type":"Image"}]}]},
      {"name":"Board","position":[0,0,0],"components":[{"type":"Canvas","fields":{"renderMode":"WorldSpace"}},
          {"type":"RectTransform","fields":{"sizeDelta":[1,1]}}],
       "children":[{"name":"E","components":[{"type":"RectTransform","fields":{"sizeDelta":[1,1]}},{"type":"Image"}]}]}]})");
    Paint();
    ASSERT_EQ(batch.vertices.size(), 8u);
    // Both canvases are under the overlay layer; the camera one was enabled first.
    EXPECT_NEAR(batch.vertices[0].x, 220, 0.05f);
    // The same corner an overlay gives, 480 - 50 = 430. The small tolerance is for the trip
    // through the camera's projection.
    EXPECT_NEAR(batch.vertices[0].y, 430, 0.05f);
    EXPECT_NEAR(batch.vertices[2].x, 320, 0.05f);
    // A 1-unit square 10 units in front of a 60-degree camera on a 960-pixel-high screen.
    const float pixelsPerUnit = 480 / (10 * std::tan(30 * 3.14159265f / 180));
    EXPECT_NEAR(batch.vertices[6].x - batch.vertices[4].x, pixelsPerUnit, 0.1f);
    // The board lies on the camera's axis, so its image is centred on the screen whatever its
    // size.
    EXPECT_NEAR((batch.vertices[4].x + batch.vertices[6].x) / 2, 270, 0.05f);
}

TEST(Utf8Test, CodePointsAndMalformedBytes) {
    // Malformed input gives one U+FFFD for each bad byte, and decoding goes on at the next byte:
    // the three bytes of a surrogate half give three, and the z after a stray byte still comes
    // through.
    struct Case {
        const char* bytes;
        std::vector<char32_t> expected;
    } cases[] = {
        {"Lv", {U'L', U'v'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, U'!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80z", {0xFFFD, U'z'}},             // a stray continuation byte
        {"\xC3", {0xFFFD}},                    // cut short at the end
        {"\xC0\x80", {0xFFFD, 0xFFFD}},        // an overlong zero
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate half
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string_view s(c.bytes);
        std::vector<char32_t> got;
        // NextCodepoint moves i past what it has read, so the loop has no step of its own and ends
        // only because even a bad byte advances it.
        for (size_t i = 0; i < s.size();) got.push_back(NextCodepoint(s, i));
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace lf
