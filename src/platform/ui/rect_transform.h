#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle by anchors, pivot, size
// and an offset. It drives its object's Transform: the local position is the pivot's place in
// the parent's rectangle, so in an overlay canvas transform().Position() is the pivot's screen
// position in pixels. Moving the Transform directly (tweens, re-parenting) moves the element;
// anchoredPosition follows.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Canvas;

// A rectangle by its lower-left corner and size.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UIRect&) const = default;
};

class RectTransform : public Component {
    LF_COMPONENT(RectTransform, Component)
public:
    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;

    // All in the parent's units (canvas units inside a canvas). Anchors are fractions of the
    // parent's rectangle; the pivot a fraction of this one.
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    // The pivot's offset from the anchors' reference point.
    Vec2 AnchoredPosition() const;
    void SetAnchorMin(const Vec2& v);
    void SetAnchorMax(const Vec2& v);
    void SetPivot(const Vec2& v);
    void SetSizeDelta(const Vec2& v);
    void SetAnchoredPosition(const Vec2& v);
    // Sets the size along the anchors' span (sizeDelta where the anchors meet).
    void SetSize(const Vec2& size);

    // The rectangle in local units, relative to the pivot.
    UIRect Rect() const;
    // Corners in world space: lower left, upper left, upper right, lower right. In an overlay
    // canvas world space is screen pixels.
    void GetWorldCorners(Vec3 out[4]) const;
    Vec3 WorldCenter() const;

    // The parent's rectangle, when the parent is a UI element; null otherwise.
    RectTransform* ParentRect() const;
    // The nearest canvas on this object or its parents, or null.
    Canvas* GetCanvas() const;

    // Places this element (and its children) again from the current values. Called by the
    // setters and by canvases when the screen changes; cheap, allocates nothing.
    void ApplyLayout();

private:
    friend class Canvas;
    void SyncFromTransform() const;  // adopts a position that someone set on the Transform
    Vec2 AnchorReference() const;    // the anchors' reference point in the parent's local units
    Vec2 ParentSize() const;
    void WriteTransform();
    void LayoutChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    mutable Vec2 written_{0, 0};         // the local x, y this component last gave the Transform
    mutable const void* writtenParent_ = nullptr;
    mutable bool placed_ = false;
};

}  // namespace lf
