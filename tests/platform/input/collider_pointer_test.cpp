// Presses that no UI element takes go down the main camera's ray to the colliders: press, held
// and release reach the object that was pressed.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/core/layers.h"
#include "platform/input/collider_pointer.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_modules.h"
#include "support/physics_scene_test.h"

namespace lf::test {
namespace {

class MouseLog : public Component, public IMouseHandler {
    LF_COMPONENT(MouseLog, Component)
public:
    void OnMouseDown() override { calls += "down "; }
    void OnMouseDrag() override { calls += "drag "; }
    void OnMouseUp() override { calls += "up "; }
    std::string calls;
};
LF_REGISTER_COMPONENT(MouseLog)

// A camera at z -10 looking along +Z at a box at the origin; a UI panel over the screen's top
// half; nothing behind the box's sides.
class ColliderPointerTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallUIModules(world);
        ASSERT_TRUE(LoadJson(R"({"objects":[
            {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
            {"name":"Box","components":[{"type":"BoxCollider","fields":{"size":[2,2,2]}}]},
            {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
                {"name":"Panel","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0.55],"anchorMax":[1,1],"sizeDelta":[0,0]}},
                    {"type":"Image"}]}]}]})"));
        log = Get("Box").AddComponent<MouseLog>();
        Frame();
    }
    void Pointer(PointerEventType type, float x, float y) { EventSystem::For(world).QueuePointer(type, {x, y}); }
    void Frame() { world.Step(1.0f / 60); }
    MouseLog* log = nullptr;
};

TEST_F(ColliderPointerTest, PressHeldAndReleaseReachThePressedObject) {
    Pointer(PointerEventType::Down, 270, 480);  // the screen's centre: the box
    Frame();
    EXPECT_EQ(log->calls, "down ");
    Frame();
    Frame();
    EXPECT_EQ(log->calls, "down drag drag ");
    EXPECT_EQ(ColliderPointer::For(world).Pressed(0), &Get("Box"));
    Pointer(PointerEventType::Move, 20, 20);
    Pointer(PointerEventType::Up, 20, 20);  // released off the box: still its release
    Frame();
    EXPECT_EQ(log->calls, "down drag drag up ");
    Frame();
    EXPECT_EQ(log->calls, "down drag drag up ") << "nothing after the release";
}

TEST_F(ColliderPointerTest, UiAndEmptySkyTakeThePressFirst) {
    struct Case {
        const char* what;
        float x, y;
    } cases[] = {{"the panel over the screen's top", 270, 900}, {"beside the box", 20, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer(PointerEventType::Down, c.x, c.y);
        Frame();
        Frame();
        Pointer(PointerEventType::Up, c.x, c.y);
        Frame();
        EXPECT_EQ(log->calls, "");
    }
    // The panel moved off: the same box is pressed through the same pixel... at the centre.
    Get("Canvas/Panel").SetActive(false);
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    EXPECT_EQ(log->calls, "down ");
}

TEST_F(ColliderPointerTest, ObjectDestroyedWhileHeldHearsNothingMore) {
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    world.Destroy(&Get("Box"));
    Frame();
    EXPECT_EQ(ColliderPointer::For(world).Pressed(0), nullptr);
    Pointer(PointerEventType::Up, 270, 480);
    Frame();  // no crash, no call on a dead object
}

TEST_F(ColliderPointerTest, ASecondFingerOnAHeldObjectIsIgnored) {
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    EventSystem::For(world).QueuePointer(PointerEventType::Down, {272, 482}, 1);
    Frame();
    EXPECT_EQ(log->calls, "down drag ") << "no second press";
    EXPECT_EQ(ColliderPointer::For(world).Pressed(1), nullptr);
    EventSystem::For(world).QueuePointer(PointerEventType::Up, {272, 482}, 1);
    Frame();
    EXPECT_EQ(log->calls, "down drag drag ") << "the second finger's release is not the holder's";
    Pointer(PointerEventType::Up, 270, 480);
    Frame();
    EXPECT_EQ(log->calls, "down drag drag up ");
    // Free again: the second finger may take it now.
    EventSystem::For(world).QueuePointer(PointerEventType::Down, {272, 482}, 1);
    Frame();
    EXPECT_EQ(ColliderPointer::For(world).Pressed(1), &Get("Box"));
}

TEST_F(ColliderPointerTest, APressGoesThroughTheLayersTheCameraIgnoresAndDragsReadTheHoldersFinger) {
    // A shell on the "Character" layer in front of the box, as a mover's capsule is around a limb.
    GameObject* shell = world.CreateObject("Shell");
    shell->layer = NameToLayer("Character");
    shell->transform().SetPosition({0, 0, -3});
    shell->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    Frame();
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    Pointer(PointerEventType::Up, 270, 480);
    Frame();
    EXPECT_EQ(log->calls, "") << "the shell takes the press and does not listen";
    Get<Camera>("Cam").eventIgnoreLayers = {"Character"};
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    EXPECT_EQ(log->calls, "down ");
    EXPECT_EQ(ColliderPointer::For(world).PointerHolding(Get("Box")), 0);
    EventSystem::For(world).QueuePointer(PointerEventType::Down, {40, 900}, 1);  // another finger
    Frame();
    EXPECT_EQ(Input::PointerPosition(0), Vec2(270, 480)) << "each finger keeps its own position";
    EXPECT_EQ(Input::PointerPosition(1), Vec2(40, 900));
    EXPECT_EQ(Input::MousePosition(), Vec2(40, 900)) << "the last of any";
    Pointer(PointerEventType::Up, 270, 480);
    Frame();
    EXPECT_EQ(ColliderPointer::For(world).PointerHolding(Get("Box")), -1);
}

TEST_F(ColliderPointerTest, DisabledHandlerIsNotPressed) {
    log->SetEnabled(false);
    Pointer(PointerEventType::Down, 270, 480);
    Frame();
    Frame();
    EXPECT_EQ(ColliderPointer::For(world).Pressed(0), nullptr);
    log->SetEnabled(true);
    Frame();
    EXPECT_EQ(log->calls, "") << "a press is decided when it happens";
}

}  // namespace
}  // namespace lf::test
