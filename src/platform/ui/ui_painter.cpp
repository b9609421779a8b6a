#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace lf {

struct UiPainter::State {
    UiAtlas atlas;
    std::vector<Canvas*> canvases;
};

namespace {

uint8_t PainterByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Back to front: canvases under the overlay first, then by sorting order, then enabling order.
int PainterLayer(const Canvas& c) { return c.renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0; }

struct PaintWalk {
    UiBatch& out;
    const IScreenCamera* camera;

    void Quad(const Vec2 corners[4], const Color& c, float alpha) {
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        const uint8_t r = PainterByte(c.r), g = PainterByte(c.g), b = PainterByte(c.b), a = PainterByte(alpha);
        // Lower left, upper left, upper right, lower right; the white texel in the atlas corner.
        for (int i = 0; i < 4; ++i) out.vertices.push_back({corners[i].x, corners[i].y, 0.5f / 64, 0.5f / 64, r, g, b, a});
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t i : idx) out.indices.push_back(base + i);
    }

    void Visit(GameObject& o, float groupAlpha) {
        if (!o.Alive() || !o.ActiveSelf()) return;
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                groupAlpha = group->ignoreParentGroups ? group->alpha : groupAlpha * group->alpha;
        }
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            const auto* image = dynamic_cast<const Image*>(c.get());
            if (!image) continue;
            const float alpha = image->color.a * groupAlpha;
            if (alpha <= 0) continue;
            const RectTransform* rt = image->rectTransform();
            if (!rt) continue;
            Vec3 world[4];
            rt->GetWorldCorners(world);
            Vec2 screen[4];
            for (int i = 0; i < 4; ++i) screen[i] = RectTransformUtility::WorldToScreenPoint(camera, world[i]);
            Quad(screen, image->color, alpha);
        }
        for (Transform* child : o.transform().Children()) Visit(child->gameObject(), groupAlpha);
    }
};

}  // namespace

UiPainter::UiPainter() : state_(std::make_unique<State>()) {
    state_->atlas.width = 64;
    state_->atlas.height = 64;
    state_->atlas.rgba.assign(64 * 64 * 4, 255);
    state_->atlas.version = 1;
    state_->canvases.reserve(16);
}

UiPainter::~UiPainter() = default;

const UiAtlas& UiPainter::Atlas() const { return state_->atlas; }

void UiPainter::Paint(World& world, int screenW, int screenH, UiBatch& out) {
    out.vertices.clear();
    out.indices.clear();
    std::vector<Canvas*>& canvases = state_->canvases;
    Canvas::EnabledCanvases(&world, canvases);
    std::erase_if(canvases, [](Canvas* c) { return !c->IsRootCanvas() || !c->gameObject().ActiveInHierarchy(); });
    // Insertion sort on (layer, sorting order): stable, so enabling order breaks ties.
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        auto before = [](const Canvas* a, const Canvas* b) {
            if (PainterLayer(*a) != PainterLayer(*b)) return PainterLayer(*a) < PainterLayer(*b);
            return a->sortingOrder < b->sortingOrder;
        };
        while (j > 0 && before(c, canvases[j - 1])) {
            canvases[j] = canvases[j - 1];
            --j;
        }
        canvases[j] = c;
    }
    for (Canvas* canvas : canvases) {
        canvas->RefreshLayout(false);
        const IScreenCamera* camera = canvas->EventCamera();
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay && !camera) continue;
        const Transform* parent = canvas->transform().Parent();
        const float alpha = parent ? CanvasGroup::EffectOn(parent->gameObject()).alpha : 1.0f;
        PaintWalk walk{out, camera};
        walk.Visit(canvas->gameObject(), alpha);
    }
    (void)screenW;
    (void)screenH;
}

}  // namespace lf
