#pragma once
// The off-screen indicator: for every enabled OffScreenTarget of its world that the main camera
// does not show, an arrow at the screen's edge, on the line from the screen's centre toward the
// target, pointing at it. It sits on a RectTransform under an overlay canvas and makes its
// arrows (Image children, at most kMaxArrows) when it starts; steady frames only move them.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Image;
class RectTransform;

// Where an arrow goes for a point of the screen (pixels, origin bottom left; z the depth in
// front of the camera, negative behind it, which mirrors x and y through the centre). Arrows
// sit on the border of `area` (pixels, around the screen's centre), where the line from the
// screen's centre toward the point crosses it.
struct EdgeArrow {
    bool shown = false;   // false while the point is on the screen
    Vec2 position{0, 0};  // pixels
    float angle = 0;      // degrees counter-clockwise that turn an upward arrow toward the point
};
EdgeArrow PlaceEdgeArrow(const Vec3& screenPoint, Vec2 screenSize, Vec2 areaMin, Vec2 areaMax);

// Slides an arrow (a square of `halfSize` about its position) along the side of the area it sits
// on until it covers none of `keepClear` (pixel rectangles), to the nearer free spot that stays
// within the area, a few pixels clear of the boxes it passed. Where no such spot exists the arrow stays where it was.
struct PixelBox {
    Vec2 min{0, 0}, max{0, 0};
};
Vec2 StepAsideAlongEdge(Vec2 position, float halfSize, Vec2 areaMin, Vec2 areaMax, const PixelBox* keepClear,
                        int count);

class OffScreenIndicator : public Component {
    LF_COMPONENT(OffScreenIndicator, Component)
public:
    static constexpr int kMaxArrows = 8;

    std::string sprite = "arrow_up";
    float size = 64;    // canvas units, square
    float margin = 56;  // canvas units from the screen's edge to the arrow's centre
    float topInset = 0;  // canvas units more at the top, to keep clear of the HUD
    // Boxes of the interface that arrows never cover while they are shown (hints, the HUD's
    // boxes): an arrow that would slides along its edge past them. At most kMaxKeptClear.
    static constexpr int kMaxKeptClear = 12;
    std::vector<Ref<RectTransform>> keepClearOf;

    // The arrows shown in the last frame.
    int ShownArrows() const { return shown_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    // The boxes of `keepClearOf` now shown, in pixels.
    int KeptClearBoxes(PixelBox out[kMaxKeptClear]) const;

    Ref<Image> arrows_[kMaxArrows];
    int made_ = 0;
    int shown_ = 0;
};

}  // namespace lf
