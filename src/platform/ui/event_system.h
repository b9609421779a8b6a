#pragma once
// Pointer input for the UI: pointer events queued by the platform (or a replay, or a test) are
// taken at the start of each frame, hit-tested against the enabled canvases and delivered to
// the elements' handlers (pointer_events.h).
//
// Hit order: overlay canvases above the others, then higher sortingOrder, then the canvas
// enabled later, then later in the hierarchy (later siblings draw on top). Only enabled graphics with raycastTarget on active
// objects take hits, and none below a CanvasGroup that does not block raycasts.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_module.h"
#include "platform/ui/pointer_events.h"

namespace lf {

class Canvas;
class GameObject;
class Graphic;
class World;

enum class PointerEventType { Down, Move, Up };

struct RaycastResult {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;        // draw order inside its canvas; higher is on top
    int canvasOrder = 0;  // among canvases of equal sorting order, later ones draw on top
};

// A graphic that takes raycasts, before the point is tested against it.
struct RaycastCandidate {
    RaycastResult result;
    IScreenCamera* camera = nullptr;  // its canvas's event camera; null for an overlay
};

class EventSystem : public WorldModule {
public:
    // The event system of the current world, added to it on first use.
    static EventSystem* Get();
    static EventSystem& For(World& world);

    // Movement from the press after which a drag begins; 0: the first movement begins it.
    float pixelDragThreshold = 0;

    // Queues a pointer event in screen pixels (origin bottom left); delivered at the start of
    // the next frame, in queue order.
    void QueuePointer(PointerEventType type, const Vec2& screenPos, int pointerId = 0);
    // Delivers the queued events now (the world calls it before Update).
    void ProcessQueued();

    // The topmost element that takes a pointer hit at a screen point, or null.
    GameObject* HitTest(const Vec2& screenPos) const;
    // Fills `out` (cleared first) with every element hit, topmost first.
    void RaycastAll(const Vec2& screenPos, std::vector<RaycastResult>& out) const;

    bool IsPointerDown(int pointerId = 0) const;
    // The object that received the press of a held pointer, or null.
    GameObject* PressedObject(int pointerId = 0) const;

    void BeforeUpdate(float dt) override;
    void OnSceneUnloading() override;

    explicit EventSystem(World& world);

private:
    struct QueuedPointer {
        PointerEventType type;
        Vec2 position;
        int pointerId;
    };
    struct PointerState {
        int pointerId = -1;
        bool down = false;
        bool dragging = false;
        Vec2 position{0, 0};
        Vec2 pressPosition{0, 0};
        Ref<GameObject> hitAtPress;
        Ref<GameObject> pressTarget;
        Ref<GameObject> upTarget;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
        Ref<GameObject> beginDragTarget;
        Ref<GameObject> endDragTarget;
        IScreenCamera* pressCamera = nullptr;
    };
    PointerState& StateFor(int pointerId);
    const PointerState* FindState(int pointerId) const;
    void Down(PointerState& s, const Vec2& p);
    void Move(PointerState& s, const Vec2& p);
    void Up(PointerState& s, const Vec2& p);
    // The raycast targets of every enabled root canvas, topmost first (candidates_).
    void GatherCandidates() const;
    GameObject* Raycast(const Vec2& screenPos, IScreenCamera** camera) const;
    void FillEvent(PointerEventData& e, const PointerState& s, const Vec2& delta) const;

    World& world_;
    std::vector<QueuedPointer> queue_;
    std::vector<QueuedPointer> processing_;
    std::vector<PointerState> pointers_;
    mutable std::vector<Canvas*> canvases_;
    mutable std::vector<RaycastCandidate> candidates_;
};

}  // namespace lf
