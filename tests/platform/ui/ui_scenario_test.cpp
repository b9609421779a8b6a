// UI pieces working together as the HUD uses them: copies of an icon flown across the canvas.
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_fixture.h"

namespace lf {
namespace {

class UiScenarioTest : public test::UiFixture {};

TEST_F(UiScenarioTest, CopiesOfAnIconFlyToTheCoinAndLandThere) {
    Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
        {"name":"GemBox","components":[{"type":"RectTransform","fields":{"anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],
                                                                          "sizeDelta":[300,100],"anchoredPosition":[-20,-20]}}],
         "children":[{"name":"Coin","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0.5],"anchorMax":[0,0.5],
                                                                                    "sizeDelta":[80,80],"anchoredPosition":[50,0]}},{"type":"Image"}]}]},
        {"name":"Income","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}]},
        {"name":"Gem","active":false,"components":[{"type":"RectTransform","fields":{"sizeDelta":[60,60]}},
                                                   {"type":"Image","fields":{"sprite":"gem"}}]}]}]})");
    Random::InitState(3);
    const Vec3 coin = Find("Canvas/GemBox/Coin").transform().Position();
    // GemBox's top right corner is 10 px in from the screen's; the coin 25 px right of its left edge.
    EXPECT_NEAR(coin.x, 540 - 10 - 150 + 25, 1e-3f);
    EXPECT_NEAR(coin.y, 960 - 10 - 25, 1e-3f);

    const Vec2 start{270, 150};
    std::vector<GameObject*> icons;
    float delay = 0.1f;
    for (int i = 0; i < 10; ++i) {
        const Vec2 p = Random::InsideUnitCircle();
        GameObject* icon = world.Instantiate(Find("Canvas/Gem"), &Find("Canvas/Income").transform());
        ASSERT_NE(icon, nullptr);
        icon->SetActive(true);
        icon->transform().SetPosition({start.x + p.x * 100, start.y + p.y * 100, 0});
        Tween::Move(icon->transform(), coin, 0.3f).SetDelay(delay);
        delay += 0.05f;
        icons.push_back(icon);
    }
    // Each copy is a UI element of its own, placed where it was put.
    const auto* first = icons[0]->GetComponent<RectTransform>();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(glm::length(Vec2(icons[0]->transform().Position()) - start), 0, 100.001f);
    EXPECT_NEAR(first->Rect().width, 60, 1e-4f);
    for (int f = 0; f < 50; ++f) Frame();  // 0.833 s: the last one is still on its way
    EXPECT_GT(math::Distance(icons[9]->transform().Position(), coin), 1.0f);
    EXPECT_LT(math::Distance(icons[0]->transform().Position(), coin), 1e-3f);
    Frame();  // 0.85 s after the start
    for (GameObject* icon : icons) EXPECT_LT(math::Distance(icon->transform().Position(), coin), 1e-3f);
    // A later screen change keeps them on the coin, which moves with its corner.
    Screen::SetSize(1080, 1920);
    EXPECT_LT(math::Distance(icons[4]->transform().Position(), Find("Canvas/GemBox/Coin").transform().Position()), 1e-2f);
}

}  // namespace
}  // namespace lf
