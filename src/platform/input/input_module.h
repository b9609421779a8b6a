#pragma once
// Keyboard and pointer state of one world. Key events are queued by the platform (or a replay,
// or a test) and applied at the start of the next frame; pointer state is recorded by the
// EventSystem as it delivers pointer events. Stamps by frame number, so nothing is cleared per
// frame and the order of the modules does not matter.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world_module.h"
#include "platform/input/key_code.h"

namespace lf {

class World;

class InputModule : public WorldModule {
public:
    explicit InputModule(World& world) : world_(world) {}
    // The input module of the current world, added to it on first use.
    static InputModule* Get();
    static InputModule& For(World& world);

    void QueueKey(KeyCode key, bool down);
    void ProcessQueued();

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;

    // A gamepad's left stick, each axis -1..1, y up; applied with the keys at the next frame.
    void QueueStick(const Vec2& stick);
    Vec2 GamepadStick() const { return stick_; }

    // Called by the event system for every pointer event it delivers.
    void RecordPointer(int pointerId, bool down, bool up, const Vec2& position);
    Vec2 PointerPosition() const { return pointerPosition_; }
    // The last position of one pointer; the last of any pointer for an id out of range.
    Vec2 PointerPosition(int pointerId) const;
    bool PointerHeld(int pointerId) const;
    bool PointerWentDown(int pointerId) const;
    bool PointerWentUp(int pointerId) const;
    int HeldPointerCount() const;

    void BeforeUpdate(float dt) override;

private:
    static constexpr int kMaxPointers = 10;
    struct KeyState {
        bool held = false;
        std::int64_t downFrame = -1;
        std::int64_t upFrame = -1;
    };
    std::int64_t Frame() const;

    World& world_;
    std::vector<std::pair<KeyCode, bool>> queue_;
    Vec2 stick_{0, 0}, queuedStick_{0, 0};
    bool stickQueued_ = false;
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<KeyState, kMaxPointers> pointers_{};
    Vec2 pointerPosition_{0, 0};
    std::array<Vec2, kMaxPointers> pointerPositions_{};
};

}  // namespace lf
