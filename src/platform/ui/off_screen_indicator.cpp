#include "platform/ui/off_screen_indicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/off_screen_target.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace lf {

LF_REGISTER_COMPONENT(OffScreenIndicator)

namespace {
// In front of the camera and within the screen: no arrow.
bool PointOnScreen(const Vec3& screenPoint, Vec2 screenSize) {
    // Depth is tested too, because a point behind the camera can project to coordinates inside the
    // screen.
    return screenPoint.z > 0 && screenPoint.x >= 0 && screenPoint.x <= screenSize.x && screenPoint.y >= 0 &&
           screenPoint.y <= screenSize.y;
}
}  // namespace

EdgeArrow PlaceEdgeArrow(const Vec3& screenPoint, Vec2 screenSize, Vec2 areaMin, Vec2 areaMax) {
    EdgeArrow arrow;
    if (PointOnScreen(screenPoint, screenSize)) return arrow;
    const bool inFront = screenPoint.z > 0;
    const Vec2 centre = screenSize * 0.5f;
    Vec2 dir = Vec2(screenPoint.x, screenPoint.y) - centre;
    if (!inFront) dir = -dir;  // behind the camera the projection is mirrored through the centre
    if (glm::dot(dir, dir) < 1e-6f) dir = {0, -1};  // straight behind: below
    // Out along dir to the first side of the area (an area that misses the centre shrinks to it).
    const Vec2 lo = glm::min(areaMin, centre), hi = glm::max(areaMax, centre);
    // The smaller factor is the side reached first; a component near zero never reaches its side
    // and gets infinity. On a 1080x1920 screen with the area (56, 56) to (1024, 1864), the point
    // (2000, 960) in front gives dir (1460, 0), tx = 484 / 1460 and the position (1024, 960).
    const float tx = std::fabs(dir.x) > 1e-6f ? ((dir.x > 0 ? hi.x : lo.x) - centre.x) / dir.x : INFINITY;
    const float ty = std::fabs(dir.y) > 1e-6f ? ((dir.y > 0 ? hi.y : lo.y) - centre.y) / dir.y : INFINITY;
    arrow.shown = true;
    arrow.position = centre + dir * std::min(tx, ty);
    // atan2 counts from the x axis while the sprite points up, hence the 90 degrees: a target to
    // the right gives 0 - 90 = -90, a quarter turn clockwise.
    arrow.angle = std::atan2(dir.y, dir.x) * math::Rad2Deg - 90.0f;
    return arrow;
}

namespace {
bool Covers(Vec2 at, float halfSize, const PixelBox& box) {
    return at.x + halfSize > box.min.x && at.x - halfSize < box.max.x && at.y + halfSize > box.min.y &&
           at.y - halfSize < box.max.y;
}
// Pixels left between an arrow that stepped aside and the box it passed.
constexpr float kStepAsideGap = 4;
int FirstCovered(Vec2 at, float halfSize, const PixelBox* boxes, int count) {
    for (int i = 0; i < count; ++i)
        if (Covers(at, halfSize, boxes[i])) return i;
    return -1;
}
}  // namespace

Vec2 StepAsideAlongEdge(Vec2 position, float halfSize, Vec2 areaMin, Vec2 areaMax, const PixelBox* keepClear,
                        int count) {
    if (FirstCovered(position, halfSize, keepClear, count) < 0) return position;
    // An arrow on the left or right side slides up or down, one on the top or bottom across; one
    // in a corner may do either.
    constexpr float kOnEdge = 0.5f;
    const bool onSide = position.x <= areaMin.x + kOnEdge || position.x >= areaMax.x - kOnEdge;
    const bool onTopOrBottom = position.y <= areaMin.y + kOnEdge || position.y >= areaMax.y - kOnEdge;
    Vec2 best = position;
    float bestDistance = INFINITY;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 1 ? onSide : onTopOrBottom)) continue;
        for (const float way : {-1.0f, 1.0f}) {
            Vec2 at = position;
            // Past one box after another; a box passed is never met again going the same way.
            for (int step = 0; step <= count; ++step) {
                const int hit = FirstCovered(at, halfSize, keepClear, count);
                if (hit < 0) {
                    const float distance = std::fabs(at[axis] - position[axis]);
                    if (distance < bestDistance) best = at, bestDistance = distance;
                    break;
                }
                at[axis] = way < 0 ? keepClear[hit].min[axis] - halfSize - kStepAsideGap
                                   : keepClear[hit].max[axis] + halfSize + kStepAsideGap;
                if (at[axis] < areaMin[axis] || at[axis] > areaMax[axis]) break;
            }
        }
    }
    return best;
}

void OffScreenIndicator::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", sprite);
    r.Field("size", size, FieldRange::AtLeast(0));
    r.Field("margin", margin, FieldRange::AtLeast(0));
    r.Field("topInset", topInset, FieldRange::AtLeast(0));
    r.Field("keepClearOf", keepClearOf);
}

void OffScreenIndicator::Start() {
    World* world = gameObject().GetWorld();
    if (!world) return;
    // made_ is the loop counter itself and stays 0 without a world, which keeps LateUpdate from
    // touching empty slots. Size and sprite are read only here; margin and topInset are read
    // during updates.
    for (made_ = 0; made_ < kMaxArrows; ++made_) {
        GameObject* o = world->CreateObject("Arrow" + std::to_string(made_), &transform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta({size, size});
        auto* image = o->AddComponent<Image>();
        image->sprite = sprite;
        // Arrows must not take pointer hits from the elements beneath them.
        image->raycastTarget = false;
        o->SetActive(false);
        arrows_[made_] = image;
    }
}

void OffScreenIndicator::LateUpdate() {
    const Camera* camera = Camera::Main();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // The area the arrows keep to, in the canvas's scale: looked up once a target is off the screen.
    bool areaKnown = false;
    Vec2 areaMin(0), areaMax(0);
    PixelBox clear[kMaxKeptClear];
    int clearCount = 0;
    float halfSize = 0;
    // The camera's matrices once a frame, not once a target.
    const ScreenProjection project = camera ? camera->Projection() : ScreenProjection{};
    int shown = 0;
    for (OffScreenTarget* t = OffScreenTarget::First(); t && camera && shown < made_; t = t->Next()) {
        if (t->gameObject().GetWorld() != gameObject().GetWorld() || !t->IsActiveAndEnabled()) continue;
        const Vec3 point = project(t->Aim());
        if (PointOnScreen(point, screen)) continue;
        if (!areaKnown) {
            const RectTransform* rect = GetComponent<RectTransform>();
            const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
            const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
            areaMin = Vec2(margin * scale);
            areaMax = screen - Vec2(margin * scale, (margin + topInset) * scale);
            areaKnown = true;
            halfSize = size * scale * 0.5f;
            clearCount = KeptClearBoxes(clear);
        }
        const EdgeArrow place = PlaceEdgeArrow(point, screen, areaMin, areaMax);
        if (!place.shown) continue;
        // A turned arrow reaches further: half the width of its square's box at that angle.
        const float turn = place.angle * math::Deg2Rad;
        const float reach = halfSize * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn)));
        const Vec2 at = StepAsideAlongEdge(place.position, reach, areaMin, areaMax, clear, clearCount);
        Image* image = arrows_[shown].Get();
        if (!image) continue;
        ++shown;
        image->color = t->color;
        GameObject& o = image->gameObject();
        if (!o.ActiveSelf()) o.SetActive(true);
        o.transform().SetPositionAndRotation(Vec3(at, 0), math::Euler({0, 0, place.angle}));
    }
    for (int i = shown; i < made_; ++i)
        if (Image* image = arrows_[i].Get(); image && image->gameObject().ActiveSelf()) image->gameObject().SetActive(false);
    shown_ = shown;
}

int OffScreenIndicator::KeptClearBoxes(PixelBox out[kMaxKeptClear]) const {
    int count = 0;
    for (const Ref<RectTransform>& ref : keepClearOf) {
        const RectTransform* rect = ref.Get();
        if (!rect || !rect->gameObject().ActiveInHierarchy() || count == kMaxKeptClear) continue;
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        PixelBox& box = out[count++];
        box.min = box.max = Vec2(corners[0]);
        for (const Vec3& c : corners) box.min = glm::min(box.min, Vec2(c)), box.max = glm::max(box.max, Vec2(c));
    }
    return count;
}

}  // namespace lf
