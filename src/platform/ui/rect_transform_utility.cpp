/*
 * Converts between screen pixels and the plane of a UI rectangle by casting a ray through the
 * screen point and meeting it with the plane through the pivot. The containment test builds on the
 * local point, which builds on the world point, so a miss at the lowest step makes all three
 * return false. The other direction projects a world point through the camera, or takes its x and
 * y without one.
 */
#include "platform/ui/rect_transform_utility.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_camera.h"

namespace lf {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const IScreenCamera* camera, Vec3& world) {
    const Transform& t = rect.transform();
    const Vec3 planePoint = t.Position();
    const Vec3 normal = t.Forward();
    Ray ray;
    if (camera) {
        ray = camera->ScreenPointToRay(screenPoint);
    } else {
        // Overlay: world space is screen pixels, looked at along +Z.
        ray.origin = {screenPoint.x, screenPoint.y, planePoint.z - 1000.0f};
        ray.direction = {0, 0, 1};
    }
    const float denom = glm::dot(ray.direction, normal);
    // A denom near zero means the ray runs along the plane, so the division below would give a
    // huge or undefined distance.
    if (std::fabs(denom) < 1e-6f) return false;
    const float distance = glm::dot(planePoint - ray.origin, normal) / denom;
    // Without a camera a negative distance still counts: the origin lies 1000 before the pivot's
    // depth, and a strongly tilted element can reach further forward than that.
    if (camera && distance < 0) return false;  // behind the camera
    world = ray.GetPoint(distance);
    return math::IsFinite(world);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const IScreenCamera* camera, Vec2& local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vec3 p = rect.transform().InverseTransformPoint(world);
    if (!math::IsFinite(p)) return false;  // a zero scale somewhere up the chain
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                                        const IScreenCamera* camera) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.Rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const IScreenCamera* camera, const Vec3& world) {
    if (!camera) return {world.x, world.y};
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransformUtility::ElementScreenCenter(const GameObject& element, Vec2& out) {
    const RectTransform* rect = element.GetComponent<RectTransform>();
    if (!rect) return false;
    const Canvas* canvas = rect->GetCanvas();
    // The centre is read through the Transform, so the root canvas refreshes its layout first.
    if (canvas) const_cast<Canvas*>(canvas)->RootCanvas()->RefreshLayout(false);
    out = WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, rect->WorldCenter());
    return math::IsFinite(Vec3(out, 0));
}

}  // namespace lf
