// Hit testing order, canvas groups, and the delivery of press, drag, release and click.
#include <string>
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_fixture.h"
#include "support/log_capture.h"
#include "support/succeeded.h"

namespace lf {
namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> log;
    return log;
}

std::string At(const char* what, const GameObject& o, const PointerEventData& e) {
    return o.name + "." + what + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
           std::to_string(static_cast<int>(e.position.y));
}

// Takes every pointer event and writes it to the log.
class UiPointerProbe : public Component, public IPointerDownHandler, public IPointerUpHandler,
                       public IPointerClickHandler, public IBeginDragHandler, public IDragHandler,
                       public IEndDragHandler {
    LF_COMPONENT(UiPointerProbe, Component)
public:
    Vec2 mouseSeenOnDrag{-1, -1};
    void OnPointerDown(const PointerEventData& e) override { Trace().push_back(At("down", gameObject(), e)); }
    void OnPointerUp(const PointerEventData& e) override { Trace().push_back(At("up", gameObject(), e)); }
    void OnPointerClick(const PointerEventData& e) override { Trace().push_back(At("click", gameObject(), e)); }
    void OnBeginDrag(const PointerEventData& e) override { Trace().push_back(At("begin", gameObject(), e)); }
    void OnDrag(const PointerEventData& e) override {
        mouseSeenOnDrag = Input::MousePosition();
        Trace().push_back(At("drag", gameObject(), e));
    }
    void OnEndDrag(const PointerEventData& e) override { Trace().push_back(At("end", gameObject(), e)); }
};
LF_REGISTER_COMPONENT(UiPointerProbe)

// Takes presses only.
class UiPressProbe : public Component, public IPointerDownHandler {
    LF_COMPONENT(UiPressProbe, Component)
public:
    void OnPointerDown(const PointerEventData& e) override { Trace().push_back(At("press-only", gameObject(), e)); }
};
LF_REGISTER_COMPONENT(UiPressProbe)

// A method buttons can call by name.
class UiClickCounter : public Component {
    LF_COMPONENT(UiClickCounter, Component)
public:
    int count = 0;
    void Reflect(Reflector& r) override {
        Super::Reflect(r);
        r.State("count", count);
        r.Method("Count", &UiClickCounter::Count);
    }
    void Count() { ++count; }
};
LF_REGISTER_COMPONENT(UiClickCounter)

class EventSystemTest : public test::UiFixture {
protected:
    EventSystemTest() { Trace().clear(); }
    std::string HitName(float x, float y) {
        GameObject* o = Events().HitTest({x, y});
        return o ? o->name : "none";
    }
};

// Two canvases. Low (order 0): Back over everything, Left and Right halves, a Dot inside Right,
// and a Glass pane on top that takes no hits. High (order 5): a 100x100 px Popup at the centre.
constexpr const char* kLayered = R"({"objects":[
  {"name":"Low","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
    {"name":"Back","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image"}]},
    {"name":"Left","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0.5,1],"sizeDelta":[0,0]}},{"type":"Image"}]},
    {"name":"Right","components":[{"type":"RectTransform","fields":{"anchorMin":[0.5,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image"}],
     "children":[{"name":"Dot","components":[{"type":"RectTransform","fields":{"sizeDelta":[40,40]}},{"type":"Image"}]}]},
    {"name":"Glass","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
                                  {"type":"Image","fields":{"raycastTarget":false}}]}]},
  {"name":"High","components":[{"type":"Canvas","fields":{"sortingOrder":5}},{"type":"CanvasScaler"}],"children":[
    {"name":"Group","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"CanvasGroup"}],
     "children":[{"name":"Popup","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,200]}},{"type":"Image"}]}]}]}]})";

TEST_F(EventSystemTest, TopmostTargetFollowsCanvasOrderSiblingsAndGroups) {
    Load(kLayered);
    EXPECT_EQ(HitName(100, 100), "Left");
    EXPECT_EQ(HitName(400, 100), "Right");
    EXPECT_EQ(HitName(405, 480), "Dot");    // a child draws over its parent
    EXPECT_EQ(HitName(270, 480), "Popup");  // the higher canvas wins
    EXPECT_EQ(HitName(-1, 480), "none");

    auto& group = Get<CanvasGroup>("High/Group");
    group.blocksRaycasts = false;
    EXPECT_EQ(HitName(270, 480), "Right");  // on the Left/Right seam the later sibling wins
    group.blocksRaycasts = true;
    // A nested group that ignores its parents takes hits again.
    group.blocksRaycasts = false;
    auto* inner = Find("High/Group/Popup").AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    EXPECT_EQ(HitName(270, 480), "Popup");
    inner->blocksRaycasts = false;
    EXPECT_EQ(HitName(270, 480), "Right");
    group.blocksRaycasts = true;
    inner->SetEnabled(false);

    Get<Canvas>("High").sortingOrder = -1;  // now below the low canvas
    EXPECT_EQ(HitName(270, 480), "Right");
    Get<Canvas>("High").sortingOrder = 0;  // equal orders: the canvas enabled later is on top
    EXPECT_EQ(HitName(270, 480), "Popup");
    Get<Canvas>("High").sortingOrder = 5;
    group.alpha = 0;  // alpha alone does not let hits through
    EXPECT_EQ(HitName(270, 480), "Popup");

    Find("Low/Right").SetActive(false);
    EXPECT_EQ(HitName(405, 480), "Back");  // inactive objects and their children are skipped
    Find("Low/Left").GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName(100, 100), "Back");
    Find("Low/Glass").GetComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(HitName(100, 100), "Glass");
    Find("High").SetActive(false);
    EXPECT_EQ(HitName(270, 480), "Glass");

    std::vector<RaycastResult> all;
    Events().RaycastAll({100, 100}, all);
    ASSERT_EQ(all.size(), 2u);  // Glass over Back; Left's image is off
    EXPECT_EQ(all[0].graphic->gameObject().name, "Glass");
    EXPECT_EQ(all[1].graphic->gameObject().name, "Back");
}

// Panel (probe) holds Child (image only); Other (probe) lies apart; Presser (press-only) holds
// Inner (image only) and sits inside a Holder with a full probe.
constexpr const char* kHandlers = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"sizeDelta":[400,400]}},
                                  {"type":"Image"},{"type":"UiPointerProbe"}],
     "children":[{"name":"Child","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,200]}},{"type":"Image"}]}]},
    {"name":"Other","components":[{"type":"RectTransform","fields":{"anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"sizeDelta":[400,400]}},
                                  {"type":"Image"},{"type":"UiPointerProbe"}]},
    {"name":"Holder","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,400]}},{"type":"UiPointerProbe"}],
     "children":[{"name":"Presser","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,400]}},{"type":"UiPressProbe"}],
       "children":[{"name":"Inner","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,100]}},{"type":"Image"}]}]}]}]}]})";

TEST_F(EventSystemTest, DragAndReleaseGoToThePressedObjectWhereverThePointerIs) {
    Load(kHandlers);  // Panel covers (0..200, 0..200) px, Child (50..150), Other (340..540, 760..960)
    Pointer(PointerEventType::Down, 100, 100);
    Pointer(PointerEventType::Move, 120, 100);
    Pointer(PointerEventType::Move, 400, 800);  // far outside, over Other
    Pointer(PointerEventType::Up, 400, 800);
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Panel.down@100,100", "Panel.begin@120,100", "Panel.drag@120,100",
                                              "Panel.drag@400,800", "Panel.up@400,800", "Panel.end@400,800"}));
    EXPECT_EQ(Get<UiPointerProbe>("Canvas/Panel").mouseSeenOnDrag, Vec2(400, 800));

    // Press and release over the same handler is a click; no movement, no drag.
    Trace().clear();
    Pointer(PointerEventType::Down, 60, 60);
    Frame();
    Pointer(PointerEventType::Up, 190, 190);  // moved within the panel at the release
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Panel.down@60,60", "Panel.up@190,190", "Panel.click@190,190"}));

    // Released outside: up, but no click.
    Trace().clear();
    Pointer(PointerEventType::Down, 60, 60);
    Pointer(PointerEventType::Up, 300, 300);
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Panel.down@60,60", "Panel.up@300,300"}));

    // A move without a press reaches nobody; a release without a press neither.
    Trace().clear();
    Pointer(PointerEventType::Move, 100, 100);
    Pointer(PointerEventType::Up, 100, 100);
    Frame();
    EXPECT_TRUE(Trace().empty());
}

TEST_F(EventSystemTest, EachEventBubblesToTheFirstObjectWithAHandlerForIt) {
    Load(kHandlers);
    Pointer(PointerEventType::Down, 270, 480);  // on Inner, inside Presser, inside Holder
    Pointer(PointerEventType::Move, 280, 480);
    Pointer(PointerEventType::Up, 280, 480);
    Frame();
    // The press stops at Presser; everything else bubbles past it to Holder.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Presser.press-only@270,480", "Holder.begin@280,480",
                                              "Holder.drag@280,480", "Holder.up@280,480", "Holder.click@280,480",
                                              "Holder.end@280,480"}));
    // Presser and Holder have no graphic of their own: outside Inner nothing is hit.
    Trace().clear();
    Pointer(PointerEventType::Down, 330, 480);
    Frame();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(Events().PressedObject(), nullptr);
}

TEST_F(EventSystemTest, PointersAreTrackedSeparatelyAndDeactivationSilencesTheTarget) {
    Load(kHandlers);
    Pointer(PointerEventType::Down, 100, 100, 0);
    Pointer(PointerEventType::Down, 400, 800, 1);
    Pointer(PointerEventType::Up, 400, 800, 1);
    Frame();
    EXPECT_TRUE(Events().IsPointerDown(0));
    EXPECT_FALSE(Events().IsPointerDown(1));
    EXPECT_EQ(Events().PressedObject(0), &Find("Canvas/Panel"));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Panel.down@100,100", "Other.down@400,800", "Other.up@400,800",
                                              "Other.click@400,800"}));
    // The pressed panel is switched off (as a won level hides the joystick): no release reaches it.
    Trace().clear();
    Find("Canvas/Panel").SetActive(false);
    Pointer(PointerEventType::Move, 110, 100, 0);
    Pointer(PointerEventType::Up, 110, 100, 0);
    Frame();
    EXPECT_TRUE(Trace().empty());
    // A destroyed target is skipped the same way.
    Find("Canvas/Panel").SetActive(true);
    Pointer(PointerEventType::Down, 100, 100);
    Frame();
    world.DestroyImmediate(&Find("Canvas/Panel"));
    Pointer(PointerEventType::Up, 100, 100);
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Panel.down@100,100"}));
}

TEST_F(EventSystemTest, InputSeesPointerAndKeysDuringTheirFrame) {
    Load(kHandlers);
    Pointer(PointerEventType::Down, 10, 20);
    Events().ProcessQueued();  // as the frame would, but now
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 20));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // that was last "frame"
    Pointer(PointerEventType::Up, 30, 40);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(30, 40));
}

// Buttons: a Panel group holding OK (calls the counter by name) and a plain button Raw under a probe.
constexpr const char* kButtons = R"({"objects":[
  {"name":"Counter","components":[{"type":"UiClickCounter"}]},
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"CanvasGroup"}],
     "children":[{"name":"OK","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,200]}},{"type":"Image"},
        {"type":"Button","fields":{"onClick":[{"target":"Counter","method":"Count"},{"target":"Counter","method":"Count"}]}}]}]},
    {"name":"Holder","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"sizeDelta":[200,200]}},
                                   {"type":"UiPointerProbe"}],
     "children":[{"name":"Raw","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,200]}},{"type":"Image"},{"type":"Button"}]}]}]}]})";

TEST_F(EventSystemTest, ButtonsClickOnlyWhenInteractableEverywhere) {
    Load(kButtons);
    auto& ok = Get<Button>("Canvas/Panel/OK");
    auto& counter = Get<UiClickCounter>("Counter");
    int code = 0;
    ok.onClick.Add(counter.GetLife(), [&] { code = counter.count; });
    auto click = [&](float x, float y) {
        Pointer(PointerEventType::Down, x, y);
        Pointer(PointerEventType::Up, x, y);
        Frame();
    };
    click(270, 480);
    EXPECT_EQ(counter.count, 2);  // both persistent calls
    EXPECT_EQ(code, 2);           // listeners in code run after them

    struct Case {
        const char* what;
        std::function<void()> off, on;
    } cases[] = {
        {"not interactable", [&] { ok.interactable = false; }, [&] { ok.interactable = true; }},
        {"group not interactable", [&] { Get<CanvasGroup>("Canvas/Panel").interactable = false; },
         [&] { Get<CanvasGroup>("Canvas/Panel").interactable = true; }},
        {"press outside, release on it", [] {}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.off();
        if (std::string(c.what).starts_with("press outside")) {
            Pointer(PointerEventType::Down, 5, 900);
            Pointer(PointerEventType::Up, 270, 480);
            Frame();
        } else {
            click(270, 480);
        }
        EXPECT_EQ(counter.count, 2);
        c.on();
    }
    click(270, 480);
    EXPECT_EQ(counter.count, 4);

    // A switched-off Button handles nothing: the click goes on to its parent's handler.
    click(50, 50);
    EXPECT_TRUE(Trace().empty());  // an enabled button takes it
    Get<Button>("Canvas/Holder/Raw").SetEnabled(false);
    click(50, 50);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Holder.down@50,50", "Holder.up@50,50", "Holder.click@50,50"}));
}

TEST_F(EventSystemTest, ButtonSceneFileWiresCallsAndBadCallsAreNamed) {
    std::string error;
    ASSERT_TRUE(Succeeded(world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/ui/buttons.json", 1)));
    auto& counter = Get<UiClickCounter>("Counter");
    // The claim button sits 300 canvas units above the bottom centre: (270, 150) px.
    Pointer(PointerEventType::Down, 270, 150);
    Pointer(PointerEventType::Up, 270, 150);
    Frame();
    EXPECT_EQ(counter.count, 1);

    // A method nobody has is reported when clicked, naming the button, the target and the method.
    std::string warned;
    {
        test::LogCapture log;
        Get<Button>("Canvas/Claim").onClickCalls[0].method = "Nope";
        Get<Button>("Canvas/Claim").Press();
        if (!log.lines.empty()) warned = log.lines.back();
    }
    EXPECT_NE(warned.find("\"Claim\""), std::string::npos) << warned;
    EXPECT_NE(warned.find("\"Nope\""), std::string::npos) << warned;

    error = world.LoadSceneJson(nlohmann::json::parse(R"({"objects":[{"name":"B","components":[
        {"type":"Button","fields":{"onClick":[{"target":"Missing","method":"Count"}]}}]}]})"), "bad", 2).Message();
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
    error = world.LoadSceneJson(nlohmann::json::parse(R"({"objects":[{"name":"B","components":[
        {"type":"Button","fields":{"onClick":["Count"]}}]}]})"), "bad", 2).Message();
    EXPECT_NE(error.find("target"), std::string::npos) << error;
}

// An orthographic camera at (cx, cy) looking along +Z, 100 px per world unit.
class UiTestCamera : public Component, public IScreenCamera {
    LF_COMPONENT(UiTestCamera, Component)
public:
    Vec3 WorldToScreenPoint(const Vec3& w) const override {
        const Vec3 c = transform().Position();
        return {(w.x - c.x) * 100 + Screen::Width() * 0.5f, (w.y - c.y) * 100 + Screen::Height() * 0.5f, w.z - c.z};
    }
    Vec3 ScreenToWorldPoint(const Vec3& s) const override {
        const Vec3 c = transform().Position();
        return {(s.x - Screen::Width() * 0.5f) / 100 + c.x, (s.y - Screen::Height() * 0.5f) / 100 + c.y, c.z + s.z};
    }
    Ray ScreenPointToRay(const Vec2& s) const override { return {ScreenToWorldPoint({s.x, s.y, 0}), {0, 0, 1}}; }
    Quat ViewRotation() const override { return math::Identity(); }
};
LF_REGISTER_COMPONENT(UiTestCamera)

TEST_F(EventSystemTest, CameraSpaceCanvasHitsAndConvertsThroughItsCamera) {
    Load(R"({"objects":[{"name":"Cam","position":[3,1,-10],"components":[{"type":"UiTestCamera"}]},
      {"name":"Canvas","components":[{"type":"Canvas","fields":{"renderMode":"ScreenSpaceCamera","worldCamera":"Cam","planeDistance":5}},
                                     {"type":"CanvasScaler"}],"children":[
        {"name":"Stick","components":[{"type":"RectTransform","fields":{"anchorMin":[0.5,0],"anchorMax":[0.5,0],"sizeDelta":[300,300],
                                                                        "anchoredPosition":[0,400]}},{"type":"Image"},{"type":"UiPointerProbe"}]}]}]})");
    const auto& stick = Get<RectTransform>("Canvas/Stick");
    IScreenCamera* cam = Get<Canvas>("Canvas").EventCamera();
    ASSERT_NE(cam, nullptr);
    // In the world the element lies on the canvas plane, 5 units in front of the camera...
    EXPECT_NEAR(stick.transform().Position().z, -5, 1e-4f);
    // ...and on screen it is where an overlay canvas would show it.
    const Vec2 s = RectTransformUtility::WorldToScreenPoint(cam, stick.transform().Position());
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 200, 1e-2f);
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(stick, {300, 200}, cam, local));
    EXPECT_NEAR(local.x, 60, 1e-2f);
    Vec2 centre;
    ASSERT_TRUE(RectTransformUtility::ElementScreenCenter(Find("Canvas/Stick"), centre));
    EXPECT_NEAR(centre.x, 270, 1e-2f);
    EXPECT_NEAR(centre.y, 200, 1e-2f);
    EXPECT_EQ(HitName(340, 270), "Stick");
    EXPECT_EQ(HitName(350, 200), "none");

    // The camera moves: the canvas follows it on the next frame.
    Find("Cam").transform().SetPosition({-2, 0, 0});
    Pointer(PointerEventType::Down, 270, 200);
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Stick.down@270,200"}));
    EXPECT_NEAR(stick.transform().Position().x, -2, 1e-4f);
}

}  // namespace
}  // namespace lf
