// SDL's input events reaching the game: keys and a gamepad's stick press, steer and release the
// level's joystick; the mouse becomes pointer events with y turned up.
#include <SDL.h>
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "input/desktop_controls.h"
#include "input/joystick.h"
#include "platform/core/world.h"
#include "platform/input/input_module.h"
#include "platform/input/sdl_input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf {
namespace {

// Feeds hand-made SDL events, and in the gamepad tests events from SDL's own queue, to an SdlInput
// and checks what the loaded level's joystick and event system make of them. An event goes in
// through Handle, then BeginFrame and one step of the world let the game see it, so the checks
// come after a Frame. Two listeners on the joystick keep running counts of presses and releases,
// which later checks in the same test build on. The gamepad fixture adds a virtual device on top
// and drains SDL's queue into the same input object.
class SdlInputTest : public ::testing::Test {
protected:
    // The screen size comes first because the tests' pixel positions and expected distances are
    // worked out for 540x960. The joystick instance is looked up after a few steps, and the
    // listeners go on last, so the counts start from a settled level.
    void SetUp() override {
        Screen::SetSize(540, 960);
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(0)));
        DesktopControls::For(world);
        flow.Steps(3);
        ASSERT_TRUE(Joystick::Instance);
        Joystick::Instance()->OnMouseDownEvent.Add(life, [this] { ++presses; });
        Joystick::Instance()->OnMouseUpEvent.Add(life, [this] { ++releases; });
    }
    // Zeroing the event leaves the fields a test doesn't name at 0. Handle must claim the event
    // even when it is a repeat that changes nothing.
    void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        EXPECT_TRUE(input.Handle(e));
    }
    // BeginFrame has to run before the step, so that the step sees the input handled since the
    // last frame.
    void Frame() {
        input.BeginFrame();
        flow.Steps(1);
    }
    // The handle's offset from the middle of its base, so the result does not depend on where the
    // joystick stands on screen.
    Vec2 Knob() const {
        const Vec3 c = world.Find("Canvas/Joystick/Background/Handle")->GetComponent<RectTransform>()->WorldCenter();
        const Vec3 b = world.Find("Canvas/Joystick/Background")->GetComponent<RectTransform>()->WorldCenter();
        return {c.x - b.x, c.y - b.y};
    }

    // Members are built in this order: world refers into flow and input takes world, so both must
    // stay below flow. Destruction runs backwards, so life goes first and the world last.
    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
    SdlInput input{world};
    int presses = 0, releases = 0;
    std::shared_ptr<Life> life = std::make_shared<Life>();
};

TEST_F(SdlInputTest, DirectionKeysPressSteerAndReleaseTheJoystick) {
    // One over the square root of two: two keys at right angles give a direction of length 1, not
    // the 1.41 of a plain (1, 1).
    const float d = 0.70710677f;
    struct Step {
        const char* what;
        SDL_Keycode key;
        bool down, repeat;
        float h, v;
        // Totals since the start of the test, not per row. Space while A is held moves them from 3
        // and 2 to 4 and 3 within one frame.
        int presses, releases;
    } steps[] = {
        {"W presses, straight up", SDLK_w, true, false, 0, 1, 1, 0},
        {"D as well: the diagonal, still one press", SDLK_d, true, false, d, d, 1, 0},
        {"a repeat of D changes nothing", SDLK_d, true, true, d, d, 1, 0},
        {"W up: right only", SDLK_w, false, false, 1, 0, 1, 0},
        {"the arrow keys steer the same", SDLK_DOWN, true, false, d, -d, 1, 0},
        {"D up", SDLK_d, false, false, 0, -1, 1, 0},
        {"the last key up releases", SDLK_DOWN, false, false, 0, 0, 1, 1},
        {"space alone presses at the centre", SDLK_SPACE, true, false, 0, 0, 2, 1},
        {"and releases", SDLK_SPACE, false, false, 0, 0, 2, 2},
        {"A presses left", SDLK_a, true, false, -1, 0, 3, 2},
        {"space while walking lets go and takes hold again", SDLK_SPACE, true, false, -1, 0, 4, 3},
        {"space up while A is held keeps the hold", SDLK_SPACE, false, false, -1, 0, 4, 3},
        {"A up releases", SDLK_a, false, false, 0, 0, 4, 4},
    };
    // How far the knob travels: a share of the base's half size at the 540x960 scale.
    const float radius = 200 * 0.5f * Joystick::Instance()->HandleRange();
    // The rows share one joystick and the keys stay down between them, so a row moved or removed
    // changes what the later ones should expect.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Key(s.key, s.down, s.repeat);
        Frame();
        const Joystick& j = *Joystick::Instance();
        EXPECT_NEAR(j.Horizontal(), s.h, 1e-4f);
        EXPECT_NEAR(j.Vertical(), s.v, 1e-4f);
        EXPECT_EQ(presses, s.presses);
        EXPECT_EQ(releases, s.releases);
        // Equal totals mean that each press has been let go, which is when the joystick must
        // report its pointer as up.
        EXPECT_EQ(j.IsPointerUp, s.presses == s.releases);
        EXPECT_NEAR(Knob().x, s.h * radius, 0.01f);
        EXPECT_NEAR(Knob().y, s.v * radius, 0.01f);
    }
}

TEST_F(SdlInputTest, AFingerOnTheJoystickKeepsItWhileKeysAreHeld) {
    const Vec3 c = world.Find("Canvas/Joystick/Background")->GetComponent<RectTransform>()->WorldCenter();
    // The base is 200 wide, so 50 above its centre is half of its half size of 100: the 0.5
    // checked below.
    EventSystem::For(world).QueuePointer(PointerEventType::Down, {c.x, c.y + 50});
    Frame();
    ASSERT_EQ(presses, 1);
    Key(SDLK_d, true);
    Frame();
    EXPECT_EQ(presses, 1) << "the keys wait for the finger";
    EXPECT_NEAR(Joystick::Instance()->Vertical(), 0.5f, 1e-4f);
    EventSystem::For(world).QueuePointer(PointerEventType::Up, {c.x, c.y + 50});
    Frame();
    EXPECT_EQ(releases, 1);
    // The hand-over takes two frames: the finger's release is counted in the first, and the held
    // key presses in the next.
    Frame();
    EXPECT_EQ(presses, 2) << "the finger gone, the held key takes the joystick";
    EXPECT_NEAR(Joystick::Instance()->Horizontal(), 1, 1e-4f);
}

TEST_F(SdlInputTest, SwitchedOffJoystickIgnoresTheKeys) {
    Joystick::Instance()->gameObject().SetActive(false);
    Key(SDLK_w, true);
    // Two frames, so that a press arriving one frame late would be caught as well.
    Frame();
    Frame();
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(Joystick::Instance()->IsPointerUp);
}

TEST_F(SdlInputTest, MouseBecomesPointerEventsWithYUp) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 270;
    e.button.y = 779;  // the joystick's row, counted from the top
    ASSERT_TRUE(input.Handle(e));
    e.button.button = SDL_BUTTON_RIGHT;  // other buttons press nothing
    ASSERT_TRUE(input.Handle(e));
    Frame();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(EventSystem::For(world).IsPointerDown(0));
    EXPECT_NEAR(InputModule::For(world).PointerPosition().x, 270.5f, 1e-3f);
    // Row 779 from the top of 960 is 960 - 779 - 0.5 = 180.5 from the bottom.
    EXPECT_NEAR(InputModule::For(world).PointerPosition().y, 180.5f, 1e-3f) << "the pixel's centre, counted from the bottom";
    // A mouse copy of a touch is dropped: the finger event already pressed.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // This id marks mouse events that SDL makes up from touches. The left button's release is
    // still claimed by Handle but must not let go of the pointer held since the first press.
    e.button.which = SDL_TOUCH_MOUSEID;
    ASSERT_TRUE(input.Handle(e));
    Frame();
    EXPECT_EQ(releases, 0);
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(input.Handle(other)) << "window events are the window's";
}

TEST_F(SdlInputTest, FingersArePointersOneToNine) {
    // SDL gives finger positions as shares of the window from 0 to 1, with y counted from the top.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        EXPECT_TRUE(input.Handle(e));
    };
    // Finger ids are large and arbitrary; pointers count from 1 and are reused after a lift.
    finger(SDL_FINGERDOWN, 900, 0.5f, 1 - 210 / 960.0f);  // on the joystick
    finger(SDL_FINGERDOWN, 901, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(EventSystem::For(world).IsPointerDown(1));
    EXPECT_TRUE(EventSystem::For(world).IsPointerDown(2));
    EXPECT_NEAR(InputModule::For(world).PointerPosition().y, 960 * 0.9f, 1e-3f) << "y up from the bottom";
    // Lifted away from the joystick, yet it must release: the finger that pressed counts, not the
    // place where it goes up.
    finger(SDL_FINGERUP, 900, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(EventSystem::For(world).IsPointerDown(1));
    finger(SDL_FINGERDOWN, 902, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(EventSystem::For(world).IsPointerDown(1)) << "the lifted finger's pointer is taken again";
    // Fingers 901 and 902 are still down, so these eight make ten, and the last, 910, finds no
    // free pointer.
    for (SDL_FingerID id = 903; id < 911; ++id) finger(SDL_FINGERDOWN, id, 0.3f, 0.3f);
    finger(SDL_FINGERMOTION, 999, 0.3f, 0.3f);  // a finger never seen going down
    Frame();
    EXPECT_EQ(InputModule::For(world).HeldPointerCount(), 9) << "a tenth finger is not followed";
}

// SDL's virtual joystick stands in for a real gamepad: its events go through SdlInput.
class GamepadTest : public SdlInputTest {
protected:
    // The Pump at the end hands input the events of the newly attached device, before a test moves
    // the stick.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SdlInputTest::SetUp();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();
    }
    // Runs even when SetUp stopped half way, hence the checks on both members. The handle is
    // closed before its device is detached, and the last Pump clears the queue while the subsystem
    // is still up.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        Pump();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Handle's result is ignored here, since the queue may also hold events that SdlInput does not
    // claim.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e);
    }
    // Scales -1 to 1 onto SDL's axis range. The virtual axis takes effect at the next joystick
    // update, so Pump must follow, and then a frame.
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * 32767));
        Pump();
        Frame();
    }
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, LeftStickPressesSteersAndReleasesTheJoystick) {
    // Pressing needs a larger push than holding: 0.2 from rest does nothing, while 0.17 keeps a
    // stick that is already pressed. This stops a stick near the limit from pressing and releasing
    // over and over.
    struct Step {
        const char* what;
        float x, y;  // SDL's axes: y down
        float h, v;
        int presses, releases;
    } steps[] = {
        {"resting jitter presses nothing", 0.1f, 0.05f, 0, 0, 0, 0},
        {"a nudge under the press threshold neither", 0.2f, 0, 0, 0, 0, 0},
        {"pushed right presses", 0.8f, 0, 0.8f, 0, 1, 0},
        {"pushed up-left steers, SDL's y turned up", -0.5f, -0.5f, -0.5f, 0.5f, 1, 0},
        {"nearly back, but above the release threshold", 0.17f, 0, 0.17f, 0, 1, 0},
        {"back in the centre releases", 0, 0, 0, 0, 1, 1},
        {"out again presses again", 0, 1, 0, -1, 2, 1},
        {"and back releases", 0, 0, 0, 0, 2, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Stick(s.x, s.y);
        const Joystick& j = *Joystick::Instance();
        // The tolerance is wider than for keys because the stick's value is cut to a whole number
        // on the way: 0.8 becomes 26213 of 32767.
        EXPECT_NEAR(j.Horizontal(), s.h, 2e-3f);
        EXPECT_NEAR(j.Vertical(), s.v, 2e-3f);
        EXPECT_EQ(presses, s.presses);
        EXPECT_EQ(releases, s.releases);
    }
}

TEST_F(GamepadTest, UnpluggedMidPushReleases) {
    Stick(1, 0);
    ASSERT_EQ(presses, 1);
    SDL_JoystickClose(joystick);
    // Cleared, as device is below, so that TearDown does not close or detach a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    // Delivers the removal to input; the frame after it lets the joystick see the release.
    Pump();
    Frame();
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(Joystick::Instance()->IsPointerUp);
}

}  // namespace
}  // namespace lf
