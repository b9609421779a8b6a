#pragma once
// A few words that rise from a point of the arena and fade: what a pickup gave ("+reach"). It
// follows its point on the screen as the camera moves, rises `rise` canvas units over
// `seconds`, fades out meanwhile and then hides itself, to be shown again. It lives on a UI element of an overlay
// canvas; every Text on it and under it (the words and their shadow) shows the words.
// UIManager::ShowFloatingText shows one, from copies it makes at the start.
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Text;

class FloatingText : public Component {
    LF_COMPONENT(FloatingText, Component)
public:
    float seconds = 0.9f;
    float rise = 160;  // canvas units

    // Starts the words at `worldPoint`.
    void Show(const Vec3& worldPoint, std::string_view words);
    // 0 when shown, 1 when it is gone.
    float Progress() const { return seconds > 0 ? math::Clamp01(elapsed_ / seconds) : 1.0f; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    void Place();

    Vec3 from_{0};
    float elapsed_ = 0;
    std::vector<Ref<Text>> texts_;  // found at creation
    std::vector<float> alphas_;     // each one's own alpha, faded from
};

}  // namespace lf
