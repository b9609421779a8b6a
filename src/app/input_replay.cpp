/*
 * Translates one scripted event into queued engine input: keys and the stick go to InputModule,
 * pointer events to EventSystem. Pointer events first pass through ScreenPoint, which settles
 * where on the screen they land. Problems come back as text for the caller to report, and nothing
 * is queued for that event.
 */
#include "app/input_replay.h"

#include "platform/core/world.h"
#include "platform/input/input_module.h"
#include "platform/input/key_code.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/screen.h"

namespace lf {

void SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

namespace {
// The screen point of an event: its pixels, or its target element's centre plus the offset.
bool ScreenPoint(World& world, const ScriptedInput& e, Vec2& out, std::string& error) {
    if (e.target.empty()) {
        out = {e.x, e.y};
        return true;
    }
    GameObject* target = world.Find(e.target);
    if (!target) {
        error = "no object at \"" + e.target + "\"";
        return false;
    }
    // The UI is tried first; an object without an element centre falls through to the camera.
    if (!RectTransformUtility::ElementScreenCenter(*target, out)) {
        // An object of the 3D world: where the main camera shows it.
        const Vec3 p = target->transform().Position();
        // Without a main camera, the object's world x and y are taken as the screen point.
        const Camera* camera = Camera::Main();
        out = camera ? Vec2(camera->WorldToScreenPoint(p)) : Vec2(p.x, p.y);
    }
    // Only targeted events get here; one given in pixels returned above without an offset.
    out += Vec2(e.dx, e.dy);
    return true;
}
}  // namespace

std::string ReplayInput(World& world, const ScriptedInput& e) {
    if (e.type == ScriptedInputType::Key) {
        const KeyCode key = KeyCodeFromName(e.key);
        if (key == KeyCode::None) return "unknown key \"" + e.key + "\"";
        InputModule::For(world).QueueKey(key, e.down);
        return {};
    }
    if (e.type == ScriptedInputType::Stick) {
        InputModule::For(world).QueueStick({e.x, e.y});
        return {};
    }
    if (e.type == ScriptedInputType::Frame || e.type == ScriptedInputType::Session) return {};  // the runner's
    Vec2 p;
    std::string error;
    if (!ScreenPoint(world, e, p, error)) return error;
    EventSystem& events = EventSystem::For(world);
    switch (e.type) {
        case ScriptedInputType::Down: events.QueuePointer(PointerEventType::Down, p, e.pointer); break;
        case ScriptedInputType::Move: events.QueuePointer(PointerEventType::Move, p, e.pointer); break;
        case ScriptedInputType::Up: events.QueuePointer(PointerEventType::Up, p, e.pointer); break;
        // Key, stick, frame and session events have already returned above.
        default: break;
    }
    return {};
}

}  // namespace lf
