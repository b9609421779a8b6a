// A UI element dragged onto the drag layer: it follows the camera's ray through the finger on the
// plane z = -2, lets pointer hits through while it moves, and stays under the layer where it drops.
#include <gtest/gtest.h>

#include "drag/drag_handler.h"
#include "drag/drag_scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace lf::test {
namespace {

// A camera at z -10 with a canvas drawn through it 8 m away (on z = -2): a tray low on the
// screen holding a card, and a full-screen drag layer above it that takes no hits itself.
class DragHandlerTest : public DragScene {
protected:
    void SetUp() override {
        DragScene::SetUp();
        ASSERT_TRUE(LoadJson(R"({"objects":[
            {"name":"Cam","tag":"MainCamera","position":[0,1,-10],"components":[{"type":"Camera"}]},
            {"name":"Canvas","components":[{"type":"Canvas","fields":{"renderMode":"ScreenSpaceCamera","worldCamera":"Cam","planeDistance":8}}],"children":[
                {"name":"Tray","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"sizeDelta":[0,220]}},
                    {"type":"Image","fields":{"color":[0,0,0,0.4]}}],"children":[
                    {"name":"Card","components":[{"type":"RectTransform","fields":{"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5],"sizeDelta":[120,120]}},
                        {"type":"Image"},{"type":"CanvasGroup"},{"type":"DragHandler"}]}]},
                {"name":"Layer","tag":"DragLayer","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}]}]}]})"));
        Frame();
    }
    GameObject& Card() { return Get("Canvas/Tray/Card"); }
    CanvasGroup& Group() { return Get<CanvasGroup>("Canvas/Tray/Card"); }
};

TEST_F(DragHandlerTest, ACardDraggedOntoTheDragLayerFollowsTheFingerAndStaysWhereItDrops) {
    GameObject& card = Card();  // moves under the layer: keep the object, not the path
    CanvasGroup& group = Group();
    const Vec3 start = card.transform().Position();
    const Vec2 press = ScreenOf(start);
    Pointer(PointerEventType::Down, press);
    Frame();
    EXPECT_EQ(DragHandler::DraggedCard(), &card);
    EXPECT_EQ(DragHandler::DraggedCardStartParent(), &Get("Canvas/Tray").transform());

    const Vec2 to = press + Vec2(60, 400);
    Pointer(PointerEventType::Move, press + Vec2(0, 30));  // the drag begins
    Pointer(PointerEventType::Move, to);
    Frame();
    EXPECT_EQ(card.transform().Parent(), &Get("Canvas/Layer").transform()) << "re-parented under the drag layer";
    EXPECT_FALSE(group.blocksRaycasts) << "hits pass through while it moves";
    EXPECT_TRUE(card.GetComponent<DragHandler>()->StartDragging());
    // On the camera's ray through the finger, as far out as the card was when the drag began,
    // then onto the plane z = -2: near the finger, a little off it away from the screen's middle.
    const Camera& cam = *Camera::Main();
    const float distance = glm::length(start - cam.transform().Position());
    const Vec3 onRay = cam.ScreenPointToRay(to).GetPoint(distance);
    const Vec3 at = card.transform().Position();
    EXPECT_NEAR(at.x, onRay.x, 1e-3f);
    EXPECT_NEAR(at.y, onRay.y, 1e-3f);
    EXPECT_EQ(at.z, DragHandler::kDropPlaneZ);
    EXPECT_NEAR(glm::length(ScreenOf(at) - to), 0, 20.0f) << "under the finger";

    Pointer(PointerEventType::Up, to);
    Frame();
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_FALSE(card.GetComponent<DragHandler>()->StartDragging());
    EXPECT_EQ(DragHandler::DraggedCard(), nullptr);
    for (int i = 0; i < 3; ++i) Frame();  // layouts come and go: it stays where it was dropped
    EXPECT_EQ(card.transform().Parent(), &Get("Canvas/Layer").transform());
    EXPECT_NEAR(glm::length(card.transform().Position() - at), 0, 1e-4f);

    // Dropped, it can be picked up again from the layer.
    Pointer(PointerEventType::Down, ScreenOf(at));
    Frame();
    EXPECT_EQ(DragHandler::DraggedCard(), &card);
    EXPECT_EQ(DragHandler::DraggedCardStartParent(), &Get("Canvas/Layer").transform());
}

TEST_F(DragHandlerTest, APressWithoutADragLeavesTheElementNamedUntilALaterDragEnds) {
    const Vec3 start = Card().transform().Position();
    Pointer(PointerEventType::Down, ScreenOf(start));
    Frame();
    Pointer(PointerEventType::Up, ScreenOf(start));
    Frame();
    EXPECT_EQ(DragHandler::DraggedCard(), &Card()) << "no drag ended";
    EXPECT_EQ(Card().transform().Parent(), &Get("Canvas/Tray").transform()) << "not moved";
    EXPECT_TRUE(Group().blocksRaycasts);
    // The card destroyed meanwhile: the static reference reads empty, nothing dangles.
    world.Destroy(&Card());
    Frame();
    EXPECT_EQ(DragHandler::DraggedCard(), nullptr);
}

TEST_F(DragHandlerTest, WithoutADragLayerTheCardStaysInItsTrayAndTheSceneIsTold) {
    world.DestroyImmediate(&Get("Canvas/Layer"));
    GameObject& card = *world.CreateObject("Loose", &Get("Canvas/Tray").transform());
    card.AddComponent<RectTransform>();
    card.AddComponent<CanvasGroup>();
    card.AddComponent<DragHandler>();
    Frame();  // starts: no "DragLayer" to find
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("DragLayer"), std::string::npos) << Errors()[0];
}

}  // namespace
}  // namespace lf::test
