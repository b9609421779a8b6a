/*
 * Turns queued pointer events into handler calls on UI objects at the start of a frame.
 * ProcessQueued takes the events in order, finds the state kept for the pointer id and runs Down,
 * Move or Up on it. Down hit-tests and fixes the targets for the whole press, so Move needs no hit
 * test and Up tests again only for the click and the event's data. A hit test gathers the raycast
 * graphics of the enabled root canvases, sorts them front to back and checks the point against
 * them in that order. A press that meets no graphic goes on to ColliderPointer.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/ui_modules.h"
#include "platform/input/collider_pointer.h"
#include "platform/input/input_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace lf {
namespace {

// True when a live, enabled component of an object active in the hierarchy implements H. Deliver
// applies the same conditions again, since they may change between the choice of a target and the
// call.
template <class H>
bool HasHandler(const GameObject& o) {
    if (!o.Alive() || !o.ActiveInHierarchy()) return false;
    for (const auto& c : o.Components())
        if (c->Alive() && c->Enabled() && ComponentAs<H>(c.get())) return true;
    return false;
}

// The first object from `from` up through its parents with an enabled handler H.
template <class H>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->Parent())
        if (HasHandler<H>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls every enabled handler H on the object, as long as the object stays active.
template <class H, class Fn>
void Deliver(const Ref<GameObject>& target, Fn&& fn) {
    // A handler may destroy or deactivate the object or change its components, so the object, its
    // state and the component count are read afresh on each pass. An index survives such a change
    // where an iterator would not.
    for (size_t i = 0;; ++i) {
        GameObject* o = target.Get();
        if (!o || !o->ActiveInHierarchy() || i >= o->Components().size()) return;
        Component* c = o->Components()[i].get();
        if (!c->Alive() || !c->Enabled()) continue;
        if (H* h = ComponentAs<H>(c)) fn(*h);
    }
}

// Front to back: overlay canvases over the others, then sorting order, then draw order.
int Layer(const Canvas& c) { return c.renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0; }

// Gathers the graphics that take raycasts, in draw order; whether the point falls on them is
// asked afterwards, front to back, so a hit test stops at the topmost.
struct RaycastWalk {
    IScreenCamera* camera;
    Canvas* canvas;
    int canvasOrder;
    std::vector<RaycastCandidate>& out;
    int depth = 0;

    // Walks parent before children and siblings in order, which is the draw order. `blocked` is
    // passed by value, so a group affects its own object and what lies below, not the siblings
    // visited next.
    void Visit(GameObject& o, bool blocked) {
        if (!o.Alive() || !o.ActiveSelf()) return;
        // Groups are settled in a pass of their own, so a CanvasGroup also governs a Graphic that
        // stands before it in the component list.
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            // With ignoreParentGroups the group starts afresh: under a blocked parent, a group
            // with blocksRaycasts true lets its graphics take hits again. Without it, one blocked
            // ancestor is enough.
            if (const auto* group = ComponentAs<const CanvasGroup>(c.get()))
                blocked = group->ignoreParentGroups ? !group->blocksRaycasts : (blocked || !group->blocksRaycasts);
        }
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            auto* g = ComponentAs<Graphic>(c.get());
            if (!g) continue;
            // Counted before the filter, so graphics that take no hits use up a number too. A
            // background gets 0, its non-target label 1 and the next button 2.
            const int order = depth++;
            if (blocked || !g->raycastTarget) continue;
            out.push_back({{g, canvas, order, canvasOrder}, camera});
        }
        for (Transform* child : o.transform().Children()) Visit(child->gameObject(), blocked);
    }
};

// A graphic without a RectTransform has no area and is never hit.
bool Contains(const RaycastCandidate& c, const Vec2& point) {
    const RectTransform* rt = c.result.graphic->rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, point, c.camera);
}

}  // namespace

// Room is set aside up front, and the lists keep their capacity when cleared, so ordinary frames
// need no allocation for them.
EventSystem::EventSystem(World& world) : world_(world) {
    queue_.reserve(16);
    processing_.reserve(16);
    pointers_.reserve(10);
    canvases_.reserve(8);
    candidates_.reserve(64);
}

EventSystem* EventSystem::Get() {
    World* w = World::Current();
    return w ? &For(*w) : nullptr;
}

// Installs the UI modules when the world has no event system yet; InstallUIModules must add one,
// as the result is dereferenced unchecked.
EventSystem& EventSystem::For(World& world) {
    if (EventSystem* e = world.GetModule<EventSystem>()) return *e;
    InstallUIModules(world);
    return *world.GetModule<EventSystem>();
}

void EventSystem::QueuePointer(PointerEventType type, const Vec2& screenPos, int pointerId) {
    queue_.push_back({type, screenPos, pointerId});
}

// The canvases come first, because the hit tests made for the events read their rectangles.
void EventSystem::BeforeUpdate(float) {
    Canvas::RefreshAll(false);
    ProcessQueued();
}

// Drops held presses without sending an up or an end of drag. The pointer states stay, so a
// release that arrives later finds `down` false and only updates the position.
void EventSystem::OnSceneUnloading() {
    for (PointerState& s : pointers_) {
        s.down = false;
        s.dragging = false;
    }
}

void EventSystem::ProcessQueued() {
    // Events queued by handlers wait for the next frame.
    processing_.swap(queue_);
    for (const QueuedPointer& q : processing_) {
        // First, so handlers reading Input::MousePosition() see this event's position.
        InputModule::For(world_).RecordPointer(q.pointerId, q.type == PointerEventType::Down,
                                               q.type == PointerEventType::Up, q.position);
        // The reference holds only until a new id makes pointers_ grow, so it is looked up for
        // each event and not kept.
        PointerState& s = StateFor(q.pointerId);
        switch (q.type) {
            case PointerEventType::Down:
                if (s.down) Up(s, s.position);  // a lost release: finish the old press first
                Down(s, q.position);
                break;
            case PointerEventType::Move: Move(s, q.position); break;
            case PointerEventType::Up:
                if (s.down) Up(s, q.position);
                else s.position = q.position;
                break;
        }
    }
    processing_.clear();
}

EventSystem::PointerState& EventSystem::StateFor(int pointerId) {
    for (PointerState& s : pointers_)
        if (s.pointerId == pointerId) return s;
    pointers_.emplace_back();
    pointers_.back().pointerId = pointerId;
    return pointers_.back();
}

const EventSystem::PointerState* EventSystem::FindState(int pointerId) const {
    for (const PointerState& s : pointers_)
        if (s.pointerId == pointerId) return &s;
    return nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    const PointerState* s = FindState(pointerId);
    return s && s->down;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    const PointerState* s = FindState(pointerId);
    return s && s->down ? s->pressTarget.Get() : nullptr;
}

// Refills the shared candidates_ buffer, so its contents last only until the next hit test. It is
// mutable scratch space, which lets the const queries use it.
void EventSystem::GatherCandidates() const {
    candidates_.clear();
    Canvas::EnabledCanvases(&world_, canvases_);
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* canvas = canvases_[i];
        if (!canvas->IsRootCanvas() || !canvas->gameObject().ActiveInHierarchy()) continue;
        canvas->RefreshLayout(false);
        IScreenCamera* camera = canvas->EventCamera();
        // A world-space canvas is seen through its camera only; without one it takes no hits.
        if (canvas->renderMode == RenderMode::WorldSpace && !camera) continue;
        const Transform* parent = canvas->transform().Parent();
        // The walk starts at the canvas object, so groups above it have to be asked here; a group
        // on the canvas itself is met by Visit.
        bool blocked = parent && !CanvasGroup::EffectOn(parent->gameObject()).blocksRaycasts;
        RaycastWalk walk{camera, canvas, static_cast<int>(i), candidates_};
        walk.Visit(canvas->gameObject(), blocked);
    }
    // Every key differs between two candidates, so a plain sort (which allocates nothing) is exact.
    std::sort(candidates_.begin(), candidates_.end(), [](const RaycastCandidate& ca, const RaycastCandidate& cb) {
        const RaycastResult &a = ca.result, &b = cb.result;
        // The keys count strictly in this order: an overlay canvas with sortingOrder 0 comes
        // before a camera canvas with sortingOrder 5, whatever the depths of their graphics.
        if (Layer(*a.canvas) != Layer(*b.canvas)) return Layer(*a.canvas) > Layer(*b.canvas);
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder > b.canvas->sortingOrder;
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
        return a.depth > b.depth;
    });
}

void EventSystem::RaycastAll(const Vec2& screenPos, std::vector<RaycastResult>& out) const {
    out.clear();
    GatherCandidates();
    for (const RaycastCandidate& c : candidates_)
        if (Contains(c, screenPos)) out.push_back(c.result);
}

// Writes `camera` on a miss as well, so the caller is not left with an old value. A null camera
// does not mean a miss, since overlay hits have none; the returned object tells.
GameObject* EventSystem::Raycast(const Vec2& screenPos, IScreenCamera** camera) const {
    GatherCandidates();
    for (const RaycastCandidate& c : candidates_) {
        if (!Contains(c, screenPos)) continue;
        if (camera) *camera = c.camera;
        return &c.result.graphic->gameObject();
    }
    if (camera) *camera = nullptr;
    return nullptr;
}

GameObject* EventSystem::HitTest(const Vec2& screenPos) const { return Raycast(screenPos, nullptr); }

// Reads position and dragging from the state, so callers must update those first.
void EventSystem::FillEvent(PointerEventData& e, const PointerState& s, const Vec2& delta) const {
    e.pointerId = s.pointerId;
    e.position = s.position;
    e.pressPosition = s.pressPosition;
    e.delta = delta;
    e.dragging = s.dragging;
    // An element that handles clicks but not presses is still reported as the pressed object.
    // PressedObject has no such fallback.
    e.pointerPress = s.pressTarget.Get() ? s.pressTarget.Get() : s.clickTarget.Get();
    e.rawPointerPress = s.hitAtPress.Get();
    e.pointerDrag = s.dragTarget.Get();
    e.pressEventCamera = s.pressCamera;
}

void EventSystem::Down(PointerState& s, const Vec2& p) {
    const Vec2 delta = p - s.position;
    // The state is complete before any handler runs, so a handler asking IsPointerDown or
    // PressedObject sees this press.
    s.down = true;
    s.dragging = false;
    s.position = p;
    s.pressPosition = p;
    IScreenCamera* camera = nullptr;
    GameObject* hit = Raycast(p, &camera);
    s.hitAtPress = hit;
    s.pressCamera = camera;
    // Each kind of event finds its own receiver. For a press on a label, the button around it may
    // take the click while a panel further up takes the drag.
    s.pressTarget = FindHandler<IPointerDownHandler>(hit);
    s.upTarget = FindHandler<IPointerUpHandler>(hit);
    s.clickTarget = FindHandler<IPointerClickHandler>(hit);
    s.dragTarget = FindHandler<IDragHandler>(hit);
    s.beginDragTarget = FindHandler<IBeginDragHandler>(hit);
    s.endDragTarget = FindHandler<IEndDragHandler>(hit);

    PointerEventData e;
    FillEvent(e, s, delta);
    e.eligibleForClick = true;
    e.pointerEnter = hit;
    e.enterEventCamera = camera;
    Deliver<IPointerDownHandler>(s.pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Past the UI: the objects in the world.
    if (!hit) ColliderPointer::For(world_).Press(s.pointerId, p);
}

void EventSystem::Move(PointerState& s, const Vec2& p) {
    const Vec2 delta = p - s.position;
    // Stored before the early returns, so the next delta is measured from this event even when
    // nothing is delivered.
    s.position = p;
    if (!s.down || (delta.x == 0 && delta.y == 0)) return;
    if (!s.dragTarget && !s.beginDragTarget && !s.endDragTarget) return;

    // No hit test for a movement: a drag goes to the pressed object wherever the pointer is,
    // and the joystick is dragged every frame (pointerEnter stays empty; HitTest answers it).
    PointerEventData e;
    if (!s.dragging) {
        // The distance counts from the press, not from the last event. With a threshold of 10 and
        // a press at (100, 100), a move to (106, 100) does nothing; one to (112, 100) sends
        // OnBeginDrag and then OnDrag, both with delta (6, 0).
        if (glm::length(p - s.pressPosition) < pixelDragThreshold) return;
        s.dragging = true;
        FillEvent(e, s, delta);
        e.eligibleForClick = true;
        Deliver<IBeginDragHandler>(s.beginDragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    // Filled again after OnBeginDrag, because that handler may have destroyed one of the objects
    // the event points to.
    FillEvent(e, s, delta);
    e.eligibleForClick = true;
    Deliver<IDragHandler>(s.dragTarget, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(PointerState& s, const Vec2& p) {
    const Vec2 delta = p - s.position;
    s.position = p;
    IScreenCamera* camera = nullptr;
    // Held as a Ref because OnPointerUp runs before the click test and may destroy the object.
    const Ref<GameObject> hit = Raycast(p, &camera);
    PointerEventData e;
    // Filled before the flags are cleared, so OnPointerUp still sees `dragging` true at the end of
    // a drag, while OnEndDrag gets false.
    FillEvent(e, s, delta);
    e.eligibleForClick = true;
    e.pointerEnter = hit.Get();
    e.enterEventCamera = camera;
    // Copies: a handler may press again (a replay) or end the scene while we deliver.
    const Ref<GameObject> up = s.upTarget, click = s.clickTarget, endDrag = s.endDragTarget;
    const bool wasDragging = s.dragging;
    // Cleared before delivery, so handlers see the pointer as released and a new press made by one
    // of them is not wiped out afterwards.
    s.down = false;
    s.dragging = false;
    if (ColliderPointer* objects = world_.GetModule<ColliderPointer>()) objects->Release(s.pointerId);

    Deliver<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The handlers are compared, not the elements hit: a press on a button's label and a release
    // on its icon both lead to the button and make a click. A drag in between does not cancel it.
    if (click && FindHandler<IPointerClickHandler>(hit.Get()) == click.Get())
        Deliver<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (wasDragging) {
        e.dragging = false;
        Deliver<IEndDragHandler>(endDrag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
}

}  // namespace lf
