#include "input/desktop_controls.h"

#include "input/joystick.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace lf {
namespace {

// Asked of the module the controls belong to, not looked up again for every key.
bool AnyKey(const InputModule& in, KeyCode a, KeyCode b) { return in.GetKey(a) || in.GetKey(b); }

// The direction the keys held point in, each axis -1, 0 or 1.
Vec2 KeyDirection(const InputModule& in) {
    return {static_cast<float>(AnyKey(in, KeyCode::D, KeyCode::RightArrow)) -
                static_cast<float>(AnyKey(in, KeyCode::A, KeyCode::LeftArrow)),
            static_cast<float>(AnyKey(in, KeyCode::W, KeyCode::UpArrow)) -
                static_cast<float>(AnyKey(in, KeyCode::S, KeyCode::DownArrow))};
}

bool AnyDirectionKey(const InputModule& in) {
    return AnyKey(in, KeyCode::W, KeyCode::UpArrow) || AnyKey(in, KeyCode::A, KeyCode::LeftArrow) ||
           AnyKey(in, KeyCode::S, KeyCode::DownArrow) || AnyKey(in, KeyCode::D, KeyCode::RightArrow);
}

}  // namespace

DesktopControls& DesktopControls::For(World& world) {
    if (DesktopControls* m = world.GetModule<DesktopControls>()) return *m;
    return world.AddModule<DesktopControls>(world);
}

void DesktopControls::OnSceneUnloading() {
    held_ = nullptr;
    holder_ = Source::None;
}

Vec2 DesktopControls::ScreenPoint(const Joystick& j, Vec2 deflection) const {
    // The joystick reads (p - c) / (r * s): put p where that gives the deflection.
    const RectTransform* bg = j.BackgroundRect();
    const Canvas* canvas = j.gameObject().GetComponentInParent<Canvas>();
    if (!bg || !canvas) return {0, 0};
    const Canvas* root = canvas->RootCanvas();
    const Vec2 c = RectTransformUtility::WorldToScreenPoint(
        root->renderMode == RenderMode::ScreenSpaceCamera ? root->worldCamera.Get() : nullptr, bg->WorldCenter());
    const Vec2 r = bg->Rect().Size() * 0.5f * canvas->ScaleFactor();
    return c + deflection * r;
}

void DesktopControls::Press(Joystick& j, Vec2 deflection) {
    PointerEventData e;
    e.position = e.pressPosition = ScreenPoint(j, deflection);
    held_ = &j;
    sent_ = deflection;
    j.OnPointerDown(e);
}

void DesktopControls::Drag(Joystick& j, Vec2 deflection) {
    if (deflection == sent_) return;
    PointerEventData e;
    e.position = ScreenPoint(j, deflection);
    e.dragging = true;
    sent_ = deflection;
    j.OnDrag(e);
}

void DesktopControls::Release(Joystick& j) {
    PointerEventData e;
    e.position = ScreenPoint(j, sent_);
    held_ = nullptr;
    holder_ = Source::None;
    sent_ = {0, 0};
    j.OnPointerUp(e);
}

void DesktopControls::BeforeUpdate(float) {
    // This frame's keys, whichever module came first.
    InputModule& in = InputModule::For(world_);
    in.ProcessQueued();
    Joystick* j = Joystick::Instance();
    // A switched-off joystick (a won level) receives nothing more, and stays as it was.
    if (!j || !j->Enabled() || !j->gameObject().ActiveInHierarchy()) {
        held_ = nullptr;
        holder_ = Source::None;
        return;
    }
    // A new scene's joystick, or a finger that pressed and let go over the keys' hold.
    if (held_.Get() != j || (holder_ != Source::None && j->IsPointerUp)) {
        held_ = nullptr;
        holder_ = Source::None;
    }

    const bool keys = AnyDirectionKey(in) || in.GetKey(KeyCode::Space);
    const Vec2 stick = in.GamepadStick();
    const float stickLength = glm::length(stick);
    const bool stickOut = holder_ == Source::Stick ? stickLength >= kStickRelease : stickLength > kStickPress;

    if (holder_ == Source::None) {
        // A finger on the joystick keeps it.
        if (!j->IsPointerUp) return;
        if (keys) {
            holder_ = Source::Keys;
            const Vec2 d = KeyDirection(in);
            Press(*j, d == Vec2(0) ? Vec2(0) : glm::normalize(d));
        } else if (stickOut) {
            holder_ = Source::Stick;
            Press(*j, stickLength > 1 ? stick / stickLength : stick);
        }
        return;
    }
    if (holder_ == Source::Keys) {
        if (!keys) {
            Release(*j);
            return;
        }
        const Vec2 held = KeyDirection(in);
        const Vec2 d = held == Vec2(0) ? Vec2(0) : glm::normalize(held);
        if (in.GetKeyDown(KeyCode::Space)) {
            // Space while walking: let go (the lash) and take hold again.
            Release(*j);
            if (!j->gameObject().ActiveInHierarchy() || Joystick::Instance() != j) return;
            holder_ = Source::Keys;
            Press(*j, d);
            return;
        }
        Drag(*j, d);
        return;
    }
    if (!stickOut) {
        Release(*j);
        return;
    }
    Drag(*j, stickLength > 1 ? stick / stickLength : stick);
}

}  // namespace lf
