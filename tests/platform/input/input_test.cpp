// Keyboard state by frame, and key names.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"

namespace lf {
namespace {

TEST(KeyCodeTest, NamesAndAliasesMapToKeys) {
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"space", KeyCode::Space}, {"Space", KeyCode::Space}, {"a", KeyCode::A},          {"Z", KeyCode::Z},
        {"7", KeyCode::Alpha7},    {"enter", KeyCode::Return}, {"left", KeyCode::LeftArrow}, {"f12", KeyCode::F12},
        {"escape", KeyCode::Escape}, {"", KeyCode::None},      {"spacebar", KeyCode::None}, {"none", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
    EXPECT_STREQ(KeyCodeName(KeyCode::Space), "Space");
    EXPECT_STREQ(KeyCodeName(KeyCode::Count), "None");
}

TEST(InputTest, KeyDownAndUpReadTrueOnlyInTheFrameTheyWereDelivered) {
    World world;
    InputModule& input = InputModule::For(world);
    input.QueueKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // delivered at the start of the next frame
    world.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    world.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    input.QueueKey(KeyCode::Space, true);  // a repeat while held is not a new press
    world.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    input.QueueKey(KeyCode::Space, false);
    world.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    // A tap within one frame still reads as a press in that frame.
    input.QueueKey(KeyCode::E, true);
    input.QueueKey(KeyCode::E, false);
    world.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
    EXPECT_FALSE(Input::GetKey(KeyCode::E));

    // Keys outside the table are ignored.
    input.QueueKey(KeyCode::Count, true);
    input.QueueKey(static_cast<KeyCode>(-3), true);
    world.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(-3)));
}

}  // namespace
}  // namespace lf
