// The drag axes: X and Z from the pointer's offset to a trailing anchor, clamped to [-1, 1];
// press, drag and release as the scene's UI elements call them.
#include <gtest/gtest.h>

#include "drag/touch_manager.h"
#include "platform/core/world.h"
#include "platform/input/input_module.h"

namespace lf {
namespace {

class TouchManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = &world.AddModule<InputModule>(world);
        world.CreateObject("Touch")->AddComponent<TouchManager>();
        touch = TouchManager::Instance();
        ASSERT_NE(touch, nullptr);
        world.Step(kFrame);  // the frame time the drags read
    }
    void PointerAt(Vec2 p) { input->RecordPointer(0, false, false, p); }
    void Press(Vec2 p) {
        PointerAt(p);
        touch->MouseDown();
    }
    void DragTo(Vec2 p) {
        PointerAt(p);
        touch->MouseDrag();
    }
    static constexpr float kFrame = 1.0f / 60;
    World world;
    InputModule* input = nullptr;
    TouchManager* touch = nullptr;
};

TEST_F(TouchManagerTest, AxesAreTheOffsetFromTheAnchorInHundredsOfPixelsClampedToOne) {
    struct Case {
        Vec2 offset;
        float x, z;
    } cases[] = {{{50, -300}, 0.5f, -1}, {{-30, 99}, -0.3f, 0.99f}, {{100, 100}, 1, 1},
                 {{-100.5f, -250}, -1, -1}, {{0, 0}, 0, 0}, {{0, -1}, 0, -0.01f}};
    const Vec2 anchor(200, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        Press(anchor);
        EXPECT_FALSE(touch->isMouseUp);
        DragTo(anchor + c.offset);
        EXPECT_NEAR(touch->X, c.x, 1e-5f);
        EXPECT_NEAR(touch->Z, c.z, 1e-5f);
        touch->MouseUp();
        EXPECT_EQ(touch->X, 0);
        EXPECT_EQ(touch->Z, 0);
        EXPECT_TRUE(touch->isMouseUp);
    }
}

TEST_F(TouchManagerTest, TheAnchorCreepsAfterTheFingerAtTenPixelsASecond) {
    Press({100, 100});
    float first = 0, last = 0;
    for (int frame = 0; frame <= 60; ++frame) {
        DragTo({130, 100});  // held 30 px right of the press point for a second
        if (frame == 0) first = touch->X;
        last = touch->X;
    }
    EXPECT_NEAR(first, 0.3f, 1e-5f);
    EXPECT_NEAR(last, 0.2f, 1e-4f) << "60 steps of 10/60 px: the anchor came 10 px closer";
    // Nearer than one step, the anchor lands on the finger: the next drag reads zero.
    Press({100, 100});
    DragTo({100.1f, 100.05f});
    DragTo({100.1f, 100.05f});
    EXPECT_EQ(touch->X, 0);
    EXPECT_EQ(touch->Z, 0);
}

TEST_F(TouchManagerTest, ReleaseZeroesTheAxesAndRaisesItsActionOnlyWhenSubscribed) {
    touch->MouseUp();  // no press, no subscriber: still a clean release
    EXPECT_TRUE(touch->isMouseUp);
    Press({10, 10});
    DragTo({300, 10});
    ASSERT_EQ(touch->X, 1);
    touch->MouseUp();
    EXPECT_EQ(touch->X, 0);
    EXPECT_TRUE(touch->isMouseUp);

    int released = 0;
    float xSeen = -5;
    auto life = std::make_shared<Life>();
    touch->MouseUpAction.Add(life, [&] {
        ++released;
        xSeen = touch->X;
    });
    Press({10, 10});
    DragTo({300, 10});
    touch->MouseUp();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(xSeen, 0) << "the axes are cleared before the action";
    EXPECT_EQ(TouchManager::Instance(), touch) << "one instance for the scene";
}

}  // namespace
}  // namespace lf
