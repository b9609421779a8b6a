#pragma once
// Turns SDL's input events into the engine's: mouse and touch into UI pointer events (a press
// that hits no UI element goes on to the colliders under it, see collider_pointer.h), keys
// into the keyboard state, a gamepad's left stick into the gamepad state. Window events (quit,
// resize, focus) are the window's, not ours.
//
// With Record(), every input handed to the world and every frame's time go to an input script
// (app/input_script.h), so `--headless --input FILE` replays the same game frame for frame.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/math.h"

// SDL stays behind this header: callers pass the event they polled.
union SDL_Event;

namespace lf {

class World;

// What a replay needs to start like the recorded session.
struct RecordingStart {
    std::uint64_t seed = 0;
    int width = 0, height = 0;  // the screen in pixels
    int scene = -1;             // the build index opened first; -1: the loader scene
};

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

    // Starts writing the input script; false with `error` when the file cannot be written.
    bool Record(const std::string& path, const RecordingStart& start, std::string& error);
    // Writes the last frame and closes the script (the destructor does it too).
    void StopRecording();

    // Stick motion inside this radius reads as the centre (sticks rarely rest at exactly 0).
    static constexpr float kStickDeadZone = 0.12f;

private:
    enum class Kind { Down, Move, Up, Key, Stick };
    struct Recorded {
        Kind kind;
        Vec2 value;
        int pointer;
        int key;
        bool down;
    };
    void QueuePointer(Kind kind, Vec2 position, int pointer);
    void Remember(const Recorded& r);
    int PointerForFinger(std::int64_t finger, bool press);
    void ReleaseFinger(std::int64_t finger);
    void WriteFrame(float seconds, const std::vector<Recorded>& events);

    World& world_;
    Vec2 stickRaw_{0, 0};  // SDL's axes, y down
    Vec2 stickSent_{0, 0};
    std::int64_t fingers_[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // pointer 1..9 by finger id

    std::FILE* record_ = nullptr;
    std::string recordPath_;
    std::vector<Recorded> pending_;  // handled since the last BeginFrame: the coming frame's
    std::vector<Recorded> current_;  // the frame being stepped now
    std::int64_t frameAtBegin_ = -1;
    std::string line_;
};

}  // namespace lf
