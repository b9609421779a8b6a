#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace lf {

LF_REGISTER_COMPONENT(CanvasScaler)

void CanvasScaler::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("uiScaleMode", uiScaleMode);
    r.Field("scaleFactor", scaleFactor, FieldRange::Above(0));
    r.Field("referenceResolution", referenceResolution, FieldRange::Above(0));
    r.Field("screenMatchMode", screenMatchMode);
    r.Field("matchWidthOrHeight", matchWidthOrHeight, FieldRange::Fraction());
}

void CanvasScaler::OnEnable() {
    if (Canvas* canvas = gameObject().GetComponent<Canvas>()) canvas->RefreshLayout(true);
}

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const float byWidth = screenWidth / referenceResolution.x;
    const float byHeight = screenHeight / referenceResolution.y;
    // Expand keeps every reference unit on screen, so a portrait layout stays whole in a
    // landscape window; Shrink fills the screen and may cut the reference's edges.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    // Blending the logarithms keeps the result fair: a screen twice as wide and half as high
    // as the reference scales by 1 at a match of 0.5.
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    const float match = math::Clamp01(matchWidthOrHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::ScaleFactor() const {
    return ScaleFactorFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

}  // namespace lf
