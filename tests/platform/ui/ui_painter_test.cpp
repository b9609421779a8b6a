// The UI painter: what the renderer is handed for a canvas.
#include "platform/render/ui_batch.h"
#include "platform/ui/ui_fixture.h"

namespace lf {
namespace {

using test::UiFixture;

class UiPainterTest : public UiFixture {
protected:
    UiPainter painter;
    UiBatch batch;
    void Paint() { painter.Paint(world, 540, 960, batch); }
};

TEST_F(UiPainterTest, DrawsImagesBackToFrontWithTheirGroupsAlpha) {
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Back","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,50]}},
            {"type":"Image","fields":{"color":[1,0,0,1]}}]},
        {"name":"Group","components":[{"type":"CanvasGroup","fields":{"alpha":0.5}}],"children":[
            {"name":"Front","components":[{"type":"RectTransform","fields":{"anchoredPosition":[10,0],"sizeDelta":[20,20]}},
                {"type":"Image","fields":{"color":[0,0,1,0.5]}}]}]}]}]})");
    Paint();
    ASSERT_GE(batch.vertices.size(), 8u);
    // The back image first, over its rect (centred on a 540x960 overlay).
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 220);
    EXPECT_FLOAT_EQ(batch.vertices[0].y, 455);
    EXPECT_FLOAT_EQ(batch.vertices[2].x, 320);
    EXPECT_FLOAT_EQ(batch.vertices[2].y, 505);
    EXPECT_EQ(batch.vertices[0].r, 255);
    EXPECT_EQ(batch.vertices[0].a, 255);
    const UiVertex& front = batch.vertices[batch.vertices.size() - 4];
    EXPECT_EQ(front.b, 255);
    EXPECT_EQ(front.a, 64);  // 0.5 of the colour times 0.5 of the group
    EXPECT_FLOAT_EQ(front.x, 270);
    EXPECT_EQ(batch.indices.size() % 6, 0u);
}

}  // namespace
}  // namespace lf
