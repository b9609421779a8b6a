// The practice yard (assets/scenes/drag.json) as the game builds it: the finger that lifts a
// fighter also works the yard's drag axes (TouchFeed into TouchManager), the camera leans with
// them (DragLean), and a flick at the release throws the fighter.
#include <gtest/gtest.h>

#include <memory>

#include "app/engine_setup.h"
#include "combat/character_controller.h"
#include "drag/drag_lean.h"
#include "drag/touch_feed.h"
#include "drag/touch_manager.h"
#include "flow/flow_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

class PracticeYard : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallModules(world);
        const int yard = world.Build().IndexOfName("drag");
        ASSERT_GE(yard, 0);
        ASSERT_TRUE(Succeeded(world.LoadSceneNow(yard)));
        flow.Steps(1);
        rest = Camera::Main()->transform().Position();
    }
    GameObject& Find(const std::string& path) {
        GameObject* o = world.Find(path);
        if (!o) ADD_FAILURE() << "no " << path;
        return *o;
    }
    Vec2 ScreenOf(const std::string& path) { return Vec2(Camera::Main()->WorldToScreenPoint(Find(path).transform().Position())); }
    void Pointer(PointerEventType type, Vec2 at, int pointerId = 0) { EventSystem::For(world).QueuePointer(type, at, pointerId); }
    ICharacterController& Fighter(const std::string& name) { return *Find("Yard/" + name).GetComponent<ICharacterController>(); }
    TouchManager& touch() { return *TouchManager::Instance(); }
    Vec3 CameraAt() { return Camera::Main()->transform().Position(); }

    testing::FlowWorld flow{testing::FlowWorld::GameBuild()};
    World& world = flow.world;
    Vec3 rest{0};
};

TEST_F(PracticeYard, AFingerLiftsAFighterWorksTheAxesLeansTheViewAndThrowsByItsFlick) {
    int released = 0;
    auto life = std::make_shared<Life>();
    touch().MouseUpAction.Add(life, [&] { ++released; });

    const Vec2 press = ScreenOf("Yard/Fighter2/Hip/Spine");
    Pointer(PointerEventType::Down, press);
    flow.Steps(1);
    EXPECT_FALSE(touch().isMouseUp);
    EXPECT_EQ(Fighter("Fighter2").State(), CharacterState::IsGrabbed);
    // Up and to the right: 150 px saturates X, 60 px is six tenths of Z.
    for (int step = 1; step <= 6; ++step) {
        Pointer(PointerEventType::Move, press + Vec2(25, 10) * float(step));
        flow.Steps(1);
    }
    EXPECT_FLOAT_EQ(touch().X, 1);
    EXPECT_NEAR(touch().Z, 0.6f, 0.01f) << "the anchor crept a few pixels after the finger";
    const Vec3 spine = Find("Yard/Fighter2/Hip/Spine").transform().Position();
    EXPECT_GT(spine.y, 2.0f) << "lifted with the finger";
    flow.Seconds(1);
    const Vec3 leaned = CameraAt() - rest;
    EXPECT_NEAR(leaned.x, 0.8f * touch().X, 0.1f) << "the view leans toward the pull";
    EXPECT_NEAR(leaned.y, 0.5f * touch().Z, 0.1f);
    EXPECT_NEAR(leaned.z, 0, 1e-4f);

    // A flick left at the release throws it left; the axes let go with the finger.
    const Vec2 held = press + Vec2(150, 60);
    Pointer(PointerEventType::Move, held + Vec2(-90, 0));
    flow.Steps(2);
    Pointer(PointerEventType::Up, held + Vec2(-90, 0));
    flow.Steps(1);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(touch().isMouseUp);
    EXPECT_EQ(touch().X, 0);
    EXPECT_EQ(touch().Z, 0);
    EXPECT_EQ(Fighter("Fighter2").State(), CharacterState::Ragdoll);
    flow.Steps(2);
    EXPECT_LT(Find("Yard/Fighter2/Hip/Spine").GetComponent<Rigidbody>()->Velocity().x, -1.0f) << "thrown by the flick";
    flow.Seconds(2);
    EXPECT_NEAR(math::Distance(CameraAt(), rest), 0, 0.02f) << "the view is back where the scene put it";
    EXPECT_EQ(Fighter("Fighter1").State(), CharacterState::Normal);
}

TEST_F(PracticeYard, OneFingerWorksTheAxesAtATimeAndAHandleSwitchedOffLetsThemGo) {
    const Vec2 first = ScreenOf("Yard/Fighter1/Hip/Spine");
    Pointer(PointerEventType::Down, first);
    flow.Steps(1);
    Pointer(PointerEventType::Move, first + Vec2(-200, 0));
    flow.Steps(1);
    ASSERT_FLOAT_EQ(touch().X, -1);
    // A second finger lifts another fighter: it is caught, but the press and the release of the
    // axes stay with the first finger (the axes read the pointer that moved last).
    const Vec2 second = ScreenOf("Yard/Fighter3/Hip/Spine");
    Pointer(PointerEventType::Down, second, 1);
    flow.Steps(1);
    EXPECT_EQ(Fighter("Fighter3").State(), CharacterState::IsGrabbed);
    Pointer(PointerEventType::Up, second, 1);
    flow.Steps(1);
    EXPECT_EQ(Fighter("Fighter3").State(), CharacterState::Ragdoll);
    EXPECT_FALSE(touch().isMouseUp) << "the second finger's release is not the first one's";
    Pointer(PointerEventType::Move, first + Vec2(-210, 0));
    flow.Steps(1);
    EXPECT_FLOAT_EQ(touch().X, -1) << "measured from the first finger's press";

    // The first finger's handle switched off while it feeds: a release of the axes.
    Find("Yard/Fighter1/Hip/Spine").GetComponent<TouchFeed>()->SetEnabled(false);
    EXPECT_TRUE(touch().isMouseUp);
    EXPECT_EQ(touch().X, 0);
    flow.Steps(1);
    EXPECT_EQ(touch().X, 0) << "no longer fed while the finger still drags";
    Pointer(PointerEventType::Up, first + Vec2(-210, 0));
    flow.Steps(1);
    EXPECT_TRUE(touch().isMouseUp);
    EXPECT_EQ(Fighter("Fighter1").State(), CharacterState::Ragdoll);
}

}  // namespace
}  // namespace lf::test
