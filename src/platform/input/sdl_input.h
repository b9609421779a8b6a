#pragma once
// Turns SDL's input events into the engine's: mouse and touch into UI pointer events (a press
// that hits no UI element goes on to the colliders under it), keys into the keyboard state,
// a gamepad's left stick into the gamepad state. Window events (quit, resize, focus) are the
// window's, not ours.
// SDL stays behind this header: callers pass the event they polled.
union SDL_Event;

namespace lf {

class World;

class SdlInput {
public:
    explicit SdlInput(World& world);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // True when the event was an input event and was taken.
    bool Handle(const SDL_Event& event);
    // Once per frame, before the world steps.
    void BeginFrame();

private:
    World& world_;
};

}  // namespace lf
