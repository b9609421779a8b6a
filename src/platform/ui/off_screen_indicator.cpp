/*
 * Places arrows at the edge of the screen for targets the main camera does not show. Start builds
 * a fixed pool of inactive Image children. LateUpdate walks the list of enabled targets, projects
 * their aim points and passes the off-screen ones to PlaceEdgeArrow, which is pure geometry.
 * Arrows are dealt from the front of the pool in list order, so an arrow is not tied to one
 * target, and the unused rest is switched off.
 */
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

void OffScreenIndicator::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", sprite);
    r.Field("size", size, FieldRange::AtLeast(0));
    r.Field("margin", margin, FieldRange::AtLeast(0));
    r.Field("topInset", topInset, FieldRange::AtLeast(0));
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
    // The camera's matrices once a frame, not once a target.
    const ScreenProjection project = camera ? camera->Projection() : ScreenProjection{};
    int shown = 0;
    for (OffScreenTarget* t = OffScreenTarget::First(); t && camera && shown < made_; t = t->Next()) {
        // The target list is shared by all worlds, so those of other worlds are passed over.
        if (t->gameObject().GetWorld() != gameObject().GetWorld() || !t->IsActiveAndEnabled()) continue;
        const Vec3 point = project(t->Aim());
        if (PointOnScreen(point, screen)) continue;
        if (!areaKnown) {
            const RectTransform* rect = GetComponent<RectTransform>();
            const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
            const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
            // Canvas units become pixels here: a margin of 56 at scale 0.5 is 28 pixels.
            areaMin = Vec2(margin * scale);
            areaMax = screen - Vec2(margin * scale, (margin + topInset) * scale);
            areaKnown = true;
        }
        const EdgeArrow place = PlaceEdgeArrow(point, screen, areaMin, areaMax);
        if (!place.shown) continue;
        Image* image = arrows_[shown].Get();
        if (!image) continue;
        ++shown;
        image->color = t->color;
        GameObject& o = image->gameObject();
        if (!o.ActiveSelf()) o.SetActive(true);
        o.transform().SetPositionAndRotation(Vec3(place.position, 0), math::Euler({0, 0, place.angle}));
    }
    for (int i = shown; i < made_; ++i)
        if (Image* image = arrows_[i].Get(); image && image->gameObject().ActiveSelf()) image->gameObject().SetActive(false);
    shown_ = shown;
}

}  // namespace lf
