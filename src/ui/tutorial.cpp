/*
 * Switches the hint panels on joystick presses and releases and on the player's catches. step_
 * goes from 1 to 2 at the first press and no method sets it back, so later presses change nothing,
 * while releases count only from then on.
 */
#include "ui/tutorial.h"

#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "input/joystick.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(Tutorial)

void Tutorial::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("dragTutPanel", dragTutPanel);
    r.Field("lashTutPanel", lashTutPanel);
    r.Field("rotateTutPanel", rotateTutPanel);
    r.State("step", step_);
    r.Method("OnJoystickMouseDown", &Tutorial::OnJoystickMouseDown);
    r.Method("OnJoystickMouseUp", &Tutorial::OnJoystickMouseUp);
    r.Method("ActiveRotateTut", &Tutorial::ActiveRotateTut);
}

void Tutorial::Awake() {
    // The first to wake takes the slot, and Start lets only that one listen for catches.
    if (!Instance) Instance = this;
}

void Tutorial::Start() {
    // Both stay subscribed for the scene's life.
    if (Joystick* stick = Joystick::Instance()) {
        stick->OnMouseUpEvent.Add<&Tutorial::OnJoystickMouseUp>(this);
        stick->OnMouseDownEvent.Add<&Tutorial::OnJoystickMouseDown>(this);
    }
    if (PlayerController* player = PlayerController::Instance(); player && Instance() == this)
        player->OnCaught.Add<&Tutorial::OnPlayerCaught>(this);
}

void Tutorial::OnPlayerCaught() {
    const GameManager* game = GameManager::Instance();
    // The level is checked here and not in ActiveRotateTut, so calling that method directly shows
    // the hint on any level.
    if (game && game->CurrentLevel() == 1) ActiveRotateTut();
}

void Tutorial::OnJoystickMouseDown() {
    if (step_ != 1) return;
    if (GameObject* hint = dragTutPanel.Get()) hint->SetActive(false);
    if (GameObject* hint = lashTutPanel.Get()) hint->SetActive(true);
    step_ = 2;
}

void Tutorial::OnJoystickMouseUp() {
    if (step_ != 2) return;
    // step_ stays 2, because a later catch shows this hint again and the release after it must
    // still hide it.
    if (GameObject* hint = rotateTutPanel.Get()) hint->SetActive(false);
}

void Tutorial::ActiveRotateTut() {
    // The lash is learnt once it has caught something.
    if (GameObject* hint = lashTutPanel.Get()) hint->SetActive(false);
    if (GameObject* hint = rotateTutPanel.Get()) hint->SetActive(true);
}

}  // namespace lf
