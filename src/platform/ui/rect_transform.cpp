/*
 * Computes a rectangle from anchors, pivot and size within the parent's and writes its place to
 * the Transform. The Transform may also be moved directly, so written_ and writtenParent_ remember
 * what was last seen there. SyncFromTransform compares against them and adopts an outside move;
 * WriteTransform goes the other way. Setters therefore sync, change their field and write again,
 * and ApplyLayout continues down through the children.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/field_traits.h"
#include "platform/ui/canvas.h"

namespace lf {

LF_REGISTER_COMPONENT(RectTransform)

void RectTransform::Reflect(Reflector& r) {
    Super::Reflect(r);
    SyncFromTransform();  // a copy or a dump sees where the element really is
    r.Field("anchorMin", anchorMin_);
    r.Field("anchorMax", anchorMax_);
    r.Field("pivot", pivot_);
    r.Field("sizeDelta", sizeDelta_);
    r.Field("anchoredPosition", anchoredPosition_);
}

void RectTransform::Awake() { ApplyLayout(); }
void RectTransform::OnEnable() { ApplyLayout(); }

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Rect().Size() : Vec2(0, 0);
}

// In local space with the pivot at the origin. In a parent 1080 wide, anchors 0 to 1 and a
// sizeDelta of -40 give a width of 1040, and pivot 0.5 puts x at -520. Without a parent rectangle
// the size is sizeDelta alone.
UIRect RectTransform::Rect() const {
    const Vec2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point anchoredPosition counts from, in the parent's local space. In a parent 1080 wide with
// pivot 0.5, both anchors at 1 give -540 + 1080 = 540, so an anchored x of -20 lands at 520.
Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return {0, 0};
    const UIRect pr = parent->Rect();
    const Vec2 lo = pr.Min() + anchorMin_ * pr.Size();
    const Vec2 hi = pr.Min() + anchorMax_ * pr.Size();
    return lo + (hi - lo) * pivot_;
}

void RectTransform::SyncFromTransform() const {
    // Before the first layout the Transform holds nothing derived from the anchors, so the stored
    // anchored position must win.
    if (!placed_) return;
    const Vec3& local = transform().LocalPosition();
    const Transform* parent = transform().Parent();
    if (local.x == written_.x && local.y == written_.y && parent == writtenParent_) return;
    // Moved through its Transform, or re-parented keeping its world position: the Transform
    // is right and the anchored position follows it.
    anchoredPosition_ = Vec2(local.x, local.y) - AnchorReference();
    written_ = Vec2(local.x, local.y);
    writtenParent_ = parent;
}

Vec2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::WriteTransform() {
    Transform& t = transform();
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas() && canvas->renderMode != RenderMode::WorldSpace) {
        // The canvas places itself over the screen.
        written_ = Vec2(t.LocalPosition());
        writtenParent_ = t.Parent();
        placed_ = true;
        return;
    }
    const Vec2 p = AnchorReference() + anchoredPosition_;
    const Vec3& local = t.LocalPosition();
    if (local.x != p.x || local.y != p.y) t.SetLocalPosition({p.x, p.y, local.z});
    // Read back from the Transform, so the exact comparison in SyncFromTransform holds until
    // something else moves it.
    written_ = Vec2(t.LocalPosition());
    writtenParent_ = t.Parent();
    placed_ = true;
}

void RectTransform::LayoutChildren() {
    // The descent stops at a child without a RectTransform.
    for (Transform* child : transform().Children())
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) rt->ApplyLayout();
}

void RectTransform::ApplyLayout() {
    SyncFromTransform();
    WriteTransform();
    LayoutChildren();
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    // Must come before the change: an outside move is converted with AnchorReference, which
    // depends on the anchors and pivot it was made under.
    SyncFromTransform();
    anchorMin_ = v;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(const Vec2& v) {
    SyncFromTransform();
    anchorMax_ = v;
    ApplyLayout();
}

void RectTransform::SetPivot(const Vec2& v) {
    SyncFromTransform();
    pivot_ = v;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(const Vec2& v) {
    SyncFromTransform();
    sizeDelta_ = v;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
    SyncFromTransform();
    anchoredPosition_ = v;
    WriteTransform();  // children ride along through the Transform
}

// Solves the size formula in Rect for sizeDelta: 1000 wide in a stretched parent of 1080 gives
// -80.
void RectTransform::SetSize(const Vec2& size) { SetSizeDelta(size - ParentSize() * (anchorMax_ - anchorMin_)); }

// Corners run bottom left, top left, top right, bottom right in the element's own axes.
void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const UIRect r = Rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Vec3 RectTransform::WorldCenter() const {
    const Vec2 c = Rect().Center();
    return transform().TransformPoint({c.x, c.y, 0});
}

}  // namespace lf
