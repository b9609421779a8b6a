// The game state's registration, its press subscription while enabled, and a scene without a
// HUD, on small inline scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/flow_fixture.h"
#include "flow/game_manager.h"
#include "input/joystick.h"
#include "platform/ui/pointer_events.h"
#include "ui/ui_manager.h"
#include "support/succeeded.h"

namespace lf {
namespace {

constexpr const char* kTwoStates = R"({"objects":[
  {"name":"Stick","components":[{"type":"FixedJoystick"}]},
  {"name":"First","components":[{"type":"GameManager","fields":{"joystick":"Stick"}}]},
  {"name":"Second","components":[{"type":"GameManager","fields":{"joystick":"Stick"}}]}]})";

class GameStateTest : public ::testing::Test {
protected:
    void Load(const char* text) {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(text), "inline", 1)));
        world.Step(1.0f / 60);
    }
    GameManager* State(const char* name) { return world.Find(name)->GetComponent<GameManager>(); }
    void Press() {
        PointerEventData e;
        Joystick::Instance()->OnPointerDown(e);
        Joystick::Instance()->OnPointerUp(e);
    }
    World world;
};

TEST_F(GameStateTest, TheFirstStateRegistersAndASecondStaysWithoutTakingOver) {
    Load(kTwoStates);
    EXPECT_EQ(GameManager::Instance(), State("First"));
    ASSERT_NE(State("Second"), nullptr);
    EXPECT_EQ(Joystick::Instance()->OnMouseDownEvent.Count(), 2);
    // A reloaded scene's state takes over from the destroyed one.
    Load(kTwoStates);
    EXPECT_EQ(GameManager::Instance(), State("First"));
}

TEST_F(GameStateTest, PressHandlerIsSubscribedOnlyWhileEnabled) {
    Load(kTwoStates);
    State("Second")->SetEnabled(false);
    EXPECT_EQ(Joystick::Instance()->OnMouseDownEvent.Count(), 1);
    State("First")->SetEnabled(false);
    EXPECT_EQ(Joystick::Instance()->OnMouseDownEvent.Count(), 0);
    Press();
    EXPECT_FALSE(State("First")->GameStarted());
    State("First")->SetEnabled(true);
    Press();
    EXPECT_TRUE(State("First")->GameStarted());
}

TEST_F(GameStateTest, WithoutAHudInTheSceneNothingBreaks) {
    // The HUD is scene data; without one the HUD's steps are skipped and none is made.
    Load(kTwoStates);
    EXPECT_EQ(State("First")->CurrentLevel(), 1);
    Press();
    EXPECT_TRUE(State("First")->GameStarted());
    State("First")->AddToGem(50);
    State("First")->DecreaseGem(20);
    world.Step(1.0f);
    EXPECT_EQ(GameManager::GemAmount(), 30);
    EXPECT_EQ(UIManager::Instance(), nullptr);
}

}  // namespace
}  // namespace lf
