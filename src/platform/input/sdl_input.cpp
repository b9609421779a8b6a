#include "platform/input/sdl_input.h"

#include <SDL.h>

#include "platform/core/world.h"
#include "platform/input/input_module.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"

namespace lf {
namespace {

KeyCode FromSdlKey(SDL_Keycode k) {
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

// SDL's window y runs down; ours runs up from the bottom.
Vec2 FromWindow(int x, int y) { return {static_cast<float>(x), static_cast<float>(Screen::Height() - 1 - y)}; }

}  // namespace

SdlInput::SdlInput(World& world) : world_(world) {}
SdlInput::~SdlInput() = default;

bool SdlInput::Handle(const SDL_Event& event) {
    EventSystem& events = EventSystem::For(world_);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            events.QueuePointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up,
                                FromWindow(event.button.x, event.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            events.QueuePointer(PointerEventType::Move, FromWindow(event.motion.x, event.motion.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            const KeyCode key = FromSdlKey(event.key.keysym.sym);
            if (key != KeyCode::None) InputModule::For(world_).QueueKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        default: return false;
    }
}

void SdlInput::BeginFrame() {}

}  // namespace lf
