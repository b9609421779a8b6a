#pragma once
// Scales a root canvas with the screen: with ScaleWithScreenSize the canvas keeps a reference
// resolution, blending between matching the width and the height on a log scale (Match), or
// growing the canvas so the whole reference fits on any screen (Expand), or shrinking it so the
// screen is covered by the reference (Shrink).
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace lf {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
    LF_COMPONENT(CanvasScaler, Component)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                  // ConstantPixelSize
    Vec2 referenceResolution{1080, 1920};   // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;        // MatchWidthOrHeight: 0 the width, 1 the height

    void Reflect(Reflector& r) override;
    void OnEnable() override;

    // The factor for a screen of this size.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
    float ScaleFactor() const;
};

}  // namespace lf

LF_ENUM_NAMES(lf::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
LF_ENUM_NAMES(lf::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")
