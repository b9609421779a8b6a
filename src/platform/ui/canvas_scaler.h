#pragma once
// Scales a root canvas with the screen: with ScaleWithScreenSize the canvas keeps a reference
// resolution, blending between matching the width and the height on a log scale.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace lf {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
    LF_COMPONENT(CanvasScaler, Component)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                  // ConstantPixelSize
    Vec2 referenceResolution{1080, 1920};   // ScaleWithScreenSize
    float matchWidthOrHeight = 0.5f;        // 0: match the width, 1: the height

    void Reflect(Reflector& r) override;
    void OnEnable() override;

    // The factor for a screen of this size.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
    float ScaleFactor() const;
};

}  // namespace lf

LF_ENUM_NAMES(lf::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
