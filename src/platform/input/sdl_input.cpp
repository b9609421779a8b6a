/*
 * Feeds SDL input events to the world and, while recording, writes the same input to a script.
 * Handle passes pointer events to the EventSystem and keys to the InputModule at once, but only
 * stores the stick axes; BeginFrame sends the stick when it has changed. Each input handed over is
 * also remembered in pending_, which BeginFrame moves to current_ for the step about to run. A
 * frame is written after its step, when its length is known, so BeginFrame must be called once
 * before each world step.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/world.h"
#include "platform/input/input_module.h"
#include "platform/input/key_code.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"

namespace lf {
namespace {

KeyCode FromSdlKey(SDL_Keycode k) {
    // Letters, digits and F1 to F12 are consecutive in both enums, so the offset carries over:
    // SDLK_c is 2 past SDLK_a and gives A + 2, which is C. Reordering KeyCode would break this.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// A mouse pixel (points from the top left, y down) to the centre of that pixel on our screen
// (y up): on a high-DPI display the drawable has more pixels than the window has points.
Vec2 FromWindow(Uint32 windowId, float x, float y) {
    // The scale stays 1 when the window is unknown or has no size, which also avoids dividing by
    // zero.
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) sx = Screen::Width() / static_cast<float>(ww), sy = Screen::Height() / static_cast<float>(wh);
    }
    // With an 800x600 window on a 1600x1200 screen, the point (10, 20) becomes x = 10.5 * 2 = 21
    // and y = 1200 - 20.5 * 2 = 1159.
    return {(x + 0.5f) * sx, Screen::Height() - (y + 0.5f) * sy};
}

// The lowest Sint16, -32768, would give slightly less than -1, hence the clamp; 32767 gives
// exactly 1.
float StickAxis(Sint16 v) { return std::max(-1.0f, v / 32767.0f); }

}  // namespace

SdlInput::SdlInput(World& world) : world_(world) {
    // SDL counts subsystem starts, so this one is paired with the quit in the destructor.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    pending_.reserve(64);
    current_.reserve(64);
}

SdlInput::~SdlInput() {
    // Writing the last frame reads the world's clock, so the world must outlive this object.
    StopRecording();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Slot i of fingers_ stands for pointer i + 1, leaving 0 to the mouse. A known finger keeps its
// pointer; a new one takes the lowest free slot, but only on a press, so moves and releases of an
// unfollowed finger give -1. If fingers on pointers 1 and 2 are down and the first lifts, the next
// finger gets 1.
int SdlInput::PointerForFinger(std::int64_t finger, bool press) {
    for (int i = 0; i < 9; ++i)
        if (fingers_[i] == finger) return i + 1;
    if (!press) return -1;
    for (int i = 0; i < 9; ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = finger;
            return i + 1;
        }
    return -1;  // a tenth finger is not followed
}

void SdlInput::ReleaseFinger(std::int64_t finger) {
    for (std::int64_t& f : fingers_)
        if (f == finger) f = -1;
}

void SdlInput::QueuePointer(Kind kind, Vec2 position, int pointer) {
    const PointerEventType type = kind == Kind::Down ? PointerEventType::Down
                                  : kind == Kind::Up ? PointerEventType::Up
                                                     : PointerEventType::Move;
    EventSystem::For(world_).QueuePointer(type, position, pointer);
    Remember({kind, position, pointer, 0, false});
}

void SdlInput::Remember(const Recorded& r) {
    // Does nothing unless a script is open, so callers need not check.
    if (record_) pending_.push_back(r);
}

// Input events that are deliberately ignored, such as key repeats or other mouse buttons, also
// return true; false is left for events of other kinds.
bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as finger events too; their mouse copies would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            QueuePointer(event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                         FromWindow(event.button.windowID, static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            QueuePointer(Kind::Move, FromWindow(event.motion.windowID, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool press = event.type == SDL_FINGERDOWN;
            const int pointer = PointerForFinger(event.tfinger.fingerId, press);
            if (pointer < 0) return true;
            // SDL gives finger positions as fractions of the window from the top left, so y is
            // flipped: 0.25 from the top becomes 0.75 of the height.
            const Vec2 p{event.tfinger.x * Screen::Width(), (1 - event.tfinger.y) * Screen::Height()};
            QueuePointer(press ? Kind::Down : event.type == SDL_FINGERUP ? Kind::Up : Kind::Move, p, pointer);
            // Freed after the up is queued, so the slot is available to the next finger.
            if (event.type == SDL_FINGERUP) ReleaseFinger(event.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            const KeyCode key = FromSdlKey(event.key.keysym.sym);
            if (key == KeyCode::None) return true;
            InputModule::For(world_).QueueKey(key, event.type == SDL_KEYDOWN);
            Remember({Kind::Key, {0, 0}, 0, static_cast<int>(key), event.type == SDL_KEYDOWN});
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL reports axis motion only for opened devices.
            SDL_GameControllerOpen(event.cdevice.which);
            return true;
        case SDL_JOYDEVICEADDED:
            // Sticks SDL knows no mapping for still steer with their first two axes.
            if (!SDL_IsGameController(event.jdevice.which)) SDL_JoystickOpen(event.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEREMOVED:
            // A removed device sends no further motion, so without this the stick would stay at
            // its last tilt.
            stickRaw_ = {0, 0};
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickRaw_.x = StickAxis(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickRaw_.y = StickAxis(event.caxis.value);
            return true;
        case SDL_JOYAXISMOTION:
            // An opened controller also raises plain joystick events; reading both would apply its
            // axes twice, with numbering that need not match.
            if (SDL_GameControllerFromInstanceID(event.jaxis.which)) return true;  // read as a controller
            if (event.jaxis.axis == 0) stickRaw_.x = StickAxis(event.jaxis.value);
            if (event.jaxis.axis == 1) stickRaw_.y = StickAxis(event.jaxis.value);
            return true;
        default: return false;
    }
}

void SdlInput::BeginFrame() {
    // The stick, y turned up, with its resting jitter cut off.
    Vec2 stick{stickRaw_.x, -stickRaw_.y};
    // The cut is on the length, not per axis: (0.1, 0.05) has length about 0.112 and becomes the
    // centre, while (0.12, 0.05) has 0.13 and passes unscaled.
    if (glm::length(stick) < kStickDeadZone) stick = {0, 0};
    // Sent only on a change. This comes before the recording part so that the remembered stick
    // value lands in the frame about to run.
    if (stick != stickSent_) {
        stickSent_ = stick;
        InputModule::For(world_).QueueStick(stick);
        Remember({Kind::Stick, stick, 0, 0, false});
    }
    if (!record_) return;
    const Clock& clock = world_.clock();
    // A higher frame count means the world stepped since the last call, so current_ was consumed
    // and the clock now holds that step's length. If the count went from 5 to 6, the events taken
    // at 5 are written here. Otherwise they go back in front of the newer ones, keeping their
    // order.
    if (frameAtBegin_ >= 0 && clock.frameCount > frameAtBegin_)
        WriteFrame(clock.unscaledDeltaTime, current_);
    else if (frameAtBegin_ >= 0)
        pending_.insert(pending_.begin(), current_.begin(), current_.end());  // no step since: still to come
    // The swap reuses both buffers instead of allocating new ones each frame.
    current_.swap(pending_);
    pending_.clear();
    frameAtBegin_ = clock.frameCount;
}

bool SdlInput::Record(const std::string& path, const RecordingStart& start, std::string& error) {
    // Finishes a script already open; if the new file then fails to open, record_ is null and
    // nothing is recorded.
    StopRecording();
    record_ = std::fopen(path.c_str(), "wb");
    if (!record_) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    recordPath_ = path;
    std::fprintf(record_, "{\"t\":0,\"type\":\"session\",\"seed\":%llu,\"width\":%d,\"height\":%d,\"scene\":%d}\n",
                 static_cast<unsigned long long>(start.seed), start.width, start.height, start.scene);
    std::fflush(record_);
    // Marks that no frame has begun, so the first BeginFrame only collects events and writes no
    // frame.
    frameAtBegin_ = -1;
    pending_.clear();
    current_.clear();
    return true;
}

void SdlInput::StopRecording() {
    if (!record_) return;
    const Clock& clock = world_.clock();
    // The last step has had no later BeginFrame to write it, so it is written here, before the
    // file closes. Events still in pending_ belong to a step that never ran and are left out.
    if (frameAtBegin_ >= 0 && clock.frameCount > frameAtBegin_)
        WriteFrame(clock.unscaledDeltaTime, current_);
    std::fclose(record_);
    record_ = nullptr;
}

void SdlInput::WriteFrame(float seconds, const std::vector<Recorded>& events) {
    // Game time of the frame's start: replays take times from here, frame lengths from "dt".
    // %.9g keeps every bit of a float, so the replay steps exactly the same lengths.
    char buf[200];
    // The clock already stands at the end of the step: time 2.5 with a deltaTime of 0.02 gives t =
    // 2.48. The frame's events all share this t and follow its "frame" line.
    const double t = world_.clock().time - world_.clock().deltaTime;
    std::snprintf(buf, sizeof buf, "{\"t\":%.17g,\"type\":\"frame\",\"dt\":%.9g}\n", t, static_cast<double>(seconds));
    line_ = buf;
    for (const Recorded& r : events) {
        switch (r.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                // The "pointer" field is left out for pointer 0. The string from std::to_string
                // lives until the whole call ends, so its c_str() stays valid.
                std::snprintf(buf, sizeof buf, "{\"t\":%.17g,\"type\":\"%s\",\"x\":%.9g,\"y\":%.9g%s%s}\n", t,
                              r.kind == Kind::Down ? "down" : r.kind == Kind::Up ? "up" : "move",
                              static_cast<double>(r.value.x), static_cast<double>(r.value.y),
                              r.pointer ? ",\"pointer\":" : "", r.pointer ? std::to_string(r.pointer).c_str() : "");
                break;
            case Kind::Key:
                // The name is written in the enum's own spelling, which KeyCodeFromName accepts
                // because it ignores case.
                std::snprintf(buf, sizeof buf, "{\"t\":%.17g,\"type\":\"key\",\"key\":\"%s\",\"down\":%s}\n", t,
                              KeyCodeName(static_cast<KeyCode>(r.key)), r.down ? "true" : "false");
                break;
            case Kind::Stick:
                std::snprintf(buf, sizeof buf, "{\"t\":%.17g,\"type\":\"stick\",\"x\":%.9g,\"y\":%.9g}\n", t,
                              static_cast<double>(r.value.x), static_cast<double>(r.value.y));
                break;
        }
        line_ += buf;
    }
    std::fputs(line_.c_str(), record_);
    // Flushed every frame, so frames already written survive if the process dies.
    std::fflush(record_);
}

}  // namespace lf
