// The on-screen joystick driven through the EventSystem on a small canvas (540x960 screen,
// 1080x1920 reference: scale 0.5, so the 400-unit background has a 100-pixel rim).
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "input/fixed_joystick.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf {
namespace {

// A variant whose background would follow the touch: exposes the conversion it would use.
class ProbeJoystick : public Joystick {
    LF_COMPONENT(ProbeJoystick, Joystick)
public:
    Vec2 AnchoredFor(Vec2 screen) const { return ScreenPointToAnchoredPosition(screen); }
    // The probe is added in code and not by the scene, so the test has to hand it its background.
    void UseBackground(RectTransform* rect) { background = Ref<RectTransform>(rect); }
};
LF_REGISTER_COMPONENT(ProbeJoystick)

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneFile(testing::FlowData("joysticks.json"), 1)));
        stick = world.Find("Canvas/Joystick")->GetComponent<Joystick>();
        // The state is recorded inside the callback, which lets a test tell whether the event came
        // before or after the input changed.
        stick->OnMouseDownEvent.Add(life, [this] { downs.push_back(Seen()); });
        stick->OnMouseUpEvent.Add(life, [this] { ups.push_back(Seen()); });
        world.Step(1.0f / 60);  // starts: set-up runs
        // Measured only after that step, so that whatever set-up does to the background is already
        // in the value.
        centre = Centre("Canvas/Joystick");
    }

    // What a listener can read from the joystick at the moment an event is raised.
    struct Snapshot {
        bool pointerUp;
        Vec2 axes;
    };
    Snapshot Seen() const { return {stick->IsPointerUp, {stick->Horizontal(), stick->Vertical()}}; }
    Vec2 Centre(const char* joystick) {
        const Vec3 p = world.Find((std::string(joystick) + "/Background").c_str())->transform().Position();
        return {p.x, p.y};
    }
    Vec2 HandleOffset(const char* joystick = "Canvas/Joystick") {
        return world.Find((std::string(joystick) + "/Background/Handle").c_str())->GetComponent<RectTransform>()->AnchoredPosition();
    }
    // Queues the event and steps one frame, so its effects can be checked as soon as the call
    // returns.
    void Pointer(PointerEventType type, Vec2 p) {
        EventSystem::For(world).QueuePointer(type, p);
        world.Step(1.0f / 60);
    }
    // Press at an offset from the centre in rims (1 = 100 pixels).
    void PressAt(Vec2 rims) { Pointer(PointerEventType::Down, centre + rims * 100.0f); }
    // Checks the input before snapping; the snapped values are checked through Horizontal() and
    // Vertical().
    void ExpectInput(Vec2 expected, const char* what) {
        EXPECT_NEAR(stick->RawInput().x, expected.x, 1e-4) << what;
        EXPECT_NEAR(stick->RawInput().y, expected.y, 1e-4) << what;
    }

    World world;
    std::shared_ptr<Life> life = std::make_shared<Life>();
    Joystick* stick = nullptr;
    Vec2 centre{0, 0};
    std::vector<Snapshot> downs, ups;
};

TEST_F(JoystickTest, SetUpMakesRangesAbsoluteAndCentresTheHandle) {
    EXPECT_FLOAT_EQ(stick->HandleRange(), 2);  // -2 in the scene
    EXPECT_FLOAT_EQ(stick->DeadZone(), 0.25f);
    // The setters drop the sign as well, so a negative value set at run time cannot turn the
    // handle's direction round.
    stick->SetHandleRange(-3);
    EXPECT_FLOAT_EQ(stick->HandleRange(), 3);
    stick->SetDeadZone(-0.5f);
    EXPECT_FLOAT_EQ(stick->DeadZone(), 0.5f);
    auto* bg = world.Find("Canvas/Joystick/Background")->GetComponent<RectTransform>();
    auto* handle = world.Find("Canvas/Joystick/Background/Handle")->GetComponent<RectTransform>();
    EXPECT_EQ(bg->Pivot(), Vec2(0.5f, 0.5f));
    // With both anchors and the pivot in the middle, an anchored position of (0, 0) is the
    // background's centre, so HandleOffset() reads as the distance from it.
    EXPECT_EQ(handle->AnchorMin(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(handle->AnchorMax(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(handle->Pivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(handle->AnchoredPosition(), Vec2(0, 0));
    // The game's layout: the background's centre at (270, 210) on a 540x960 screen.
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 210, 1e-3);
    // Idle before any press.
    EXPECT_TRUE(stick->IsPointerUp);
    EXPECT_EQ(stick->Horizontal(), 0);
    EXPECT_EQ(stick->Vertical(), 0);
}

// The order is part of the contract. A press clears IsPointerUp, raises its event and only then
// computes the input; a release clears the input and sets IsPointerUp before raising its own.
// Listeners may rely on both, so swapping steps in the joystick changes what they read.
TEST_F(JoystickTest, PressRaisesBeforeTheInputAndReleaseAfterClearingIt) {
    // Replaces the scene's dead zone of 0.25, so that the expected input is simply the press
    // offset.
    stick->SetDeadZone(0);
    PressAt({0.5f, 0.25f});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_FALSE(downs[0].pointerUp);
    EXPECT_EQ(downs[0].axes, Vec2(0, 0));  // still the input from before the press
    ExpectInput({0.5f, 0.25f}, "after the press");
    // Handle: input * radius (200 canvas units) * handleRange (2).
    EXPECT_NEAR(HandleOffset().x, 200, 1e-3);
    EXPECT_NEAR(HandleOffset().y, 100, 1e-3);
    // Dragged far outside: clipped to the rim, the handle on it.
    Pointer(PointerEventType::Move, centre + Vec2(-600, 0));
    ExpectInput({-1, 0}, "dragged outside");
    // 600 pixels are six rims, clipped to -1; then -1 * 200 * 2 = -400 canvas units.
    EXPECT_NEAR(HandleOffset().x, -400, 1e-3);
    // Released far away: cleared, then the callback.
    Pointer(PointerEventType::Up, {5, 900});
    // The release lands far from the joystick and must still reach it, because the pointer belongs
    // to the object it was pressed on.
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_TRUE(ups[0].pointerUp);
    EXPECT_EQ(ups[0].axes, Vec2(0, 0));
    EXPECT_TRUE(stick->IsPointerUp);
    EXPECT_EQ(HandleOffset(), Vec2(0, 0));
    // The next press sees the cleared input.
    PressAt({0.2f, 0});
    // An input left over from the drag would show here as (-1, 0), since the event is raised
    // before the new press is computed.
    EXPECT_EQ(downs.back().axes, Vec2(0, 0));
}

// The expected pair is what a caller reads after the dead zone, the restriction and any snapping.
struct PressCase {
    const char* what;
    float deadZone;
    AxisOptions options;
    bool snapX, snapY;
    Vec2 press;     // in rims
    Vec2 expected;  // Horizontal, Vertical
};

// Each snap flag works on its own axis. With snapX alone, a press 20 degrees from up is inside the
// silent 22.5, so x reads 0 while y keeps 0.5 * cos 20 = 0.47; at 45 degrees x reads 1 and y keeps
// about 0.35.
TEST_F(JoystickTest, PressesThroughDeadZoneAxesAndSnapping) {
    const float d20 = 20 * 0.01745329f, d45 = 45 * 0.01745329f;
    const PressCase cases[] = {
        {"centre with dead zone 0: zero", 0, AxisOptions::Both, false, false, {0, 0}, {0, 0}},
        {"twice the rim to the right: (1, 0)", 0, AxisOptions::Both, false, false, {2, 0}, {1, 0}},
        {"dead zone 0.5 at half the rim: zero", 0.5f, AxisOptions::Both, false, false, {0.5f, 0}, {0, 0}},
        {"dead zone 0.2 at 0.3: 0.3", 0.2f, AxisOptions::Both, false, false, {0.3f, 0}, {0.3f, 0}},
        {"Horizontal only", 0, AxisOptions::Horizontal, false, false, {0.5f, 0.5f}, {0.5f, 0}},
        {"snapX, 20 degrees right of up", 0, AxisOptions::Both, true, false, {0.5f * std::sin(d20), 0.5f * std::cos(d20)},
         {0, 0.5f * std::cos(d20)}},
        {"snapX, 45 degrees", 0, AxisOptions::Both, true, false, {0.5f * std::sin(d45), 0.5f * std::cos(d45)},
         {1, 0.5f * std::cos(d45)}},
        {"Vertical with snapY: any positive y reads 1", 0, AxisOptions::Vertical, false, true, {0.9f, 0.05f}, {0, 1}},
        {"both snaps: eight directions", 0, AxisOptions::Both, true, true, {-0.4f, -0.4f}, {-1, -1}},
    };
    for (const auto& c : cases) {
        stick->SetDeadZone(c.deadZone);
        stick->SetAxisOptions(c.options);
        stick->SetSnapX(c.snapX);
        stick->SetSnapY(c.snapY);
        PressAt(c.press);
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4) << c.what;
        // The handle follows the restricted input, so it must not leave the horizontal line even
        // though the press was half a rim up.
        if (c.options == AxisOptions::Horizontal) {
            EXPECT_NEAR(HandleOffset().y, 0, 1e-4) << c.what;
        }
        // Released after every case, so that each press starts from an idle joystick and raises
        // its own event.
        Pointer(PointerEventType::Up, centre);
    }
    EXPECT_EQ(downs.size(), std::size(cases));  // the centre press fired too
}

TEST_F(JoystickTest, FirstCreatedIsTheInstanceAndEachRaisesItsOwn) {
    EXPECT_EQ(Joystick::Instance(), stick);
    Joystick* second = world.Find("Canvas/Joystick2")->GetComponent<Joystick>();
    int secondDowns = 0;
    second->OnMouseDownEvent.Add(life, [&] { ++secondDowns; });
    // Only the second joystick is pressed: its own listener counts one, and the first one's list
    // must stay empty.
    Pointer(PointerEventType::Down, Centre("Canvas/Joystick2"));
    Pointer(PointerEventType::Up, Centre("Canvas/Joystick2"));
    EXPECT_EQ(secondDowns, 1);
    EXPECT_TRUE(downs.empty());
    // A reloaded scene's joystick replaces the destroyed one.
    ASSERT_TRUE(world.LoadSceneFile(testing::FlowData("joysticks.json"), 1));
    // The reload destroyed the object that stick points to, so stick must not be used from here on
    // and the joystick is looked up again.
    EXPECT_NE(Joystick::Instance(), nullptr);
    EXPECT_EQ(Joystick::Instance(), world.Find("Canvas/Joystick")->GetComponent<Joystick>());
}

// The handlers are called directly, without the event system. The flag and the event do not depend
// on a canvas, only the input does, so a press still signals while the input stays at zero.
TEST_F(JoystickTest, OutsideACanvasPressAndReleaseStillSignal) {
    Joystick* loose = world.Find("Loose")->GetComponent<Joystick>();
    int looseDowns = 0, looseUps = 0;
    loose->OnMouseDownEvent.Add(life, [&] { ++looseDowns; });
    loose->OnMouseUpEvent.Add(life, [&] { ++looseUps; });
    PointerEventData e;
    e.position = {400, 400};
    loose->OnPointerDown(e);
    EXPECT_EQ(looseDowns, 1);
    EXPECT_FALSE(loose->IsPointerUp);
    EXPECT_EQ(loose->RawInput(), Vec2(0, 0));  // the drag step ends without a canvas
    loose->OnDrag(e);
    EXPECT_EQ(loose->RawInput(), Vec2(0, 0));
    loose->OnPointerUp(e);
    EXPECT_EQ(looseUps, 1);
    EXPECT_TRUE(loose->IsPointerUp);
}

TEST_F(JoystickTest, ADeactivatedJoystickHearsNothingAndKeepsItsState) {
    stick->SetDeadZone(0);
    PressAt({0.5f, 0});
    world.Find("Canvas/Joystick")->SetActive(false);
    // Neither this release nor the press after it may arrive. The joystick therefore stays as the
    // first press left it: still held, with its input at (0.5, 0), and with one press and no
    // release recorded.
    Pointer(PointerEventType::Up, centre);
    Pointer(PointerEventType::Down, centre + Vec2(-50, 0));
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_TRUE(ups.empty());
    EXPECT_FALSE(stick->IsPointerUp);
    ExpectInput({0.5f, 0}, "frozen");
}

TEST_F(JoystickTest, ScreenPointToAnchoredPositionForMovingVariants) {
    // The same rectangle as the fixed joystick, with the variant on it.
    auto* probe = world.Find("Canvas/Joystick2")->AddComponent<ProbeJoystick>();
    probe->UseBackground(world.Find("Canvas/Joystick2/Background")->GetComponent<RectTransform>());
    // One step lets the new component's set-up run before its conversion is used.
    world.Step(1.0f / 60);
    const Vec2 c = Centre("Canvas/Joystick2");
    // Base rect 1080x840 units, pivot (0.5, 0.5); the background's anchors at (0.5, 0.5): the
    // point under the pivot is (0, 0), and 100 pixels are 200 canvas units at scale 0.5.
    const std::pair<Vec2, Vec2> cases[] = {{{0, 0}, {0, 0}}, {{100, 0}, {200, 0}}, {{-50, 30}, {-100, 60}}};
    for (const auto& [offset, expected] : cases) {
        // Offsets are in screen pixels and results in canvas units, so each is divided by the
        // scale: (-50, 30) becomes (-100, 60).
        const Vec2 a = probe->AnchoredFor(c + offset);
        EXPECT_NEAR(a.x, expected.x, 1e-3) << offset.x << "," << offset.y;
        EXPECT_NEAR(a.y, expected.y, 1e-3) << offset.x << "," << offset.y;
    }
}

}  // namespace
}  // namespace lf
