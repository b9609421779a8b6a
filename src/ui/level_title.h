#pragma once
// The level's name across the screen as it opens ("The Plaza"), held a moment, then faded out;
// the first press of play starts the fade at once, so the name never sits over the first hints.
// The name is the scene's, after its "Level N: " (a scene named without one shows whole).
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace lf {

class CanvasGroup;
class Text;

class LevelTitle : public Component {
    LF_COMPONENT(LevelTitle, Component)
public:
    Ref<Text> title;
    Ref<CanvasGroup> group;    // faded as a whole (the title and its band)
    float holdSeconds = 1.6f;  // fully shown for this long
    float fadeSeconds = 0.5f;  // then gone over this long

    // "Level 5: The Plaza" gives "The Plaza"; "Level 1" gives "Level 1".
    static std::string_view ShownName(std::string_view sceneName);

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void OnPlayStarted();

    float shown_ = 0;
};

}  // namespace lf
