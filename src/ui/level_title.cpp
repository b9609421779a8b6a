/*
 * One counter drives the whole title: Update adds frame time to shown_, and both the group's
 * opacity and the final hiding follow from it. Start fills the label from the active scene's name
 * and subscribes OnPlayStarted, which can only move the counter forward.
 */
#include "ui/level_title.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(LevelTitle)

void LevelTitle::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("title", title);
    r.Field("group", group);
    r.Field("holdSeconds", holdSeconds, FieldRange::AtLeast(0));
    r.Field("fadeSeconds", fadeSeconds, FieldRange::Above(0));
    r.State("shown", shown_);
}

std::string_view LevelTitle::ShownName(std::string_view sceneName) {
    const size_t colon = sceneName.find(':');
    if (colon == std::string_view::npos) return sceneName;
    std::string_view rest = sceneName.substr(colon + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // With nothing but spaces after the colon, the part before it is used: "Level 7: " gives
    // "Level 7".
    return rest.empty() ? sceneName.substr(0, colon) : rest;
}

void LevelTitle::Start() {
    const Scene* scene = gameObject().GetWorld()->ActiveScene();
    Text* label = title.Get();
    if (!label || !scene) {
        gameObject().SetActive(false);
        return;
    }
    label->text = std::string(ShownName(scene->name));
    if (GameManager* game = GameManager::Instance()) game->OnPlayStarted.Add<&LevelTitle::OnPlayStarted>(this);
}

// The larger value wins, so a press during the fade can't bring the title back: 0.4 becomes 1.6,
// but 1.8 stays 1.8.
void LevelTitle::OnPlayStarted() { shown_ = std::max(shown_, holdSeconds); }

void LevelTitle::Update() {
    // Real seconds: a hit-stop in the first moments must not hold the title up.
    shown_ += Time::UnscaledDeltaTime();
    // With the default times, shown_ at 1.85 gives 1 - 0.25 / 0.5 = 0.5.
    if (CanvasGroup* g = group.Get()) g->alpha = 1 - std::clamp((shown_ - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
    if (shown_ >= holdSeconds + fadeSeconds) gameObject().SetActive(false);
}

}  // namespace lf
