/*
 * Places root canvases over the screen or a camera's view and sizes their rectangles in canvas
 * units. Enabled canvases sit in one shared list, which RefreshAll walks to lay them out again.
 * The outermost enabled canvas decides scale and event camera, and nested ones are not laid out
 * here. Awake supplies the RectTransform that RefreshLayout needs.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_modules.h"

namespace lf {

LF_REGISTER_COMPONENT(Canvas)

namespace {
// Enabled canvases of every world, in order of enabling; each removes itself when disabled.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void Canvas::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("renderMode", renderMode);
    r.Field("worldCamera", worldCamera);
    r.Field("planeDistance", planeDistance);
    r.Field("sortingOrder", sortingOrder);
    r.Field("scaleFactor", scaleFactor, FieldRange::Above(0));
}

void Canvas::Awake() {
    if (World* world = gameObject().GetWorld()) InstallUIModules(*world);
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    // Forced, because a world-space canvas applies its layout only then.
    RefreshLayout(true);
}

void Canvas::OnDisable() {
    if (registered_) {
        std::erase(Registry(), this);
        registered_ = false;
    }
}

// The list holds raw pointers, so a destroyed canvas must not stay in it. If OnDisable has already
// run, registered_ makes this a no-op.
void Canvas::OnDestroy() { OnDisable(); }

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    // Recurses once at most: the root has no enabled canvas above it, so it is its own root.
    if (root != this) return root->ScaleFactor();
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        return scaler->ScaleFactor();
    return scaleFactor > 0 ? scaleFactor : 1;
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Goes on to the top instead of stopping at the first hit: with enabled canvases A over B over
    // C, C gets A. The search starts at the parent, so this canvas can be the result even when
    // disabled.
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}

IScreenCamera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera.Get();
}

RectTransform* Canvas::Rect() const { return gameObject().GetComponent<RectTransform>(); }

void Canvas::RefreshLayout(bool force) {
    RectTransform* rt = Rect();
    if (!rt || !IsRootCanvas()) return;
    Transform& t = transform();
    if (renderMode == RenderMode::WorldSpace) {
        if (force) rt->ApplyLayout();
        return;
    }
    const float s = ScaleFactor();
    // Without a camera, a ScreenSpaceCamera canvas is placed like an overlay.
    const IScreenCamera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    const bool stale = force || layoutVersion_ != Screen::Version() || layoutScale_ != s;
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    if (cam) {
        // Over the camera's view at planeDistance, facing it; one canvas pixel covers one screen
        // pixel. The camera moves, so this is placed again on every refresh.
        const Vec3 centre = cam->ScreenToWorldPoint({w * 0.5f, h * 0.5f, planeDistance});
        // World size of one pixel at the plane, measured between two neighbouring pixels. At 0.01
        // with s = 2 the local scale is 0.02, so one canvas unit spans two pixels.
        const float perPixel = math::Distance(cam->ScreenToWorldPoint({w * 0.5f + 1, h * 0.5f, planeDistance}), centre);
        t.SetPositionAndRotation(centre, cam->ViewRotation());
        t.SetLocalScale(Vec3(s * perPixel));
    } else if (stale) {
        // Overlay: world space is screen pixels.
        t.SetPositionAndRotation({w * 0.5f, h * 0.5f, 0}, math::Identity());
        t.SetLocalScale(Vec3(s));
    }
    if (!stale) return;
    layoutVersion_ = Screen::Version();
    layoutScale_ = s;
    rt->anchorMin_ = {0, 0};
    rt->anchorMax_ = {0, 0};
    rt->pivot_ = {0.5f, 0.5f};
    // Divided by s because the local scale multiplies it back: a 1920 x 1080 screen at s = 2 gives
    // 960 x 540 units.
    rt->sizeDelta_ = {w / s, h / s};
    rt->ApplyLayout();
}

void Canvas::EnabledCanvases(const World* world, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry())
        if (c->Alive() && c->gameObject().GetWorld() == world) out.push_back(c);
}

// Covers the canvases of every world, unlike EnabledCanvases.
void Canvas::RefreshAll(bool force) {
    // Index loop: a layout never adds canvases, but stay safe if one is enabled meanwhile.
    auto& canvases = Registry();
    for (size_t i = 0; i < canvases.size(); ++i)
        if (canvases[i]->Alive()) canvases[i]->RefreshLayout(force);
}

}  // namespace lf
