/*
 * Keeps key, stick and pointer state for a world and answers the static Input calls from it. Keys
 * and the stick wait in a queue until BeforeUpdate applies them, while RecordPointer changes
 * pointer state at once. A change stores the current frame number, and the "down" and "up" queries
 * compare that stamp with the frame now running, so they turn false by themselves when the frame
 * advances. The Input functions look up the current world's module on each call and return false,
 * zero or (0, 0) when there is no world.
 */
#include "platform/input/input_module.h"

#include "platform/core/world.h"
#include "platform/ui/ui_modules.h"
#include "platform/input/input.h"

namespace lf {

InputModule* InputModule::Get() {
    World* w = World::Current();
    return w ? &For(*w) : nullptr;
}

InputModule& InputModule::For(World& world) {
    if (InputModule* m = world.GetModule<InputModule>()) return *m;
    // Installs the UI modules as a set instead of adding this one alone; the dereference below
    // relies on that call having added an InputModule.
    InstallUIModules(world);
    return *world.GetModule<InputModule>();
}

std::int64_t InputModule::Frame() const { return world_.clock().frameCount; }

void InputModule::QueueKey(KeyCode key, bool down) {
    // Keeps the index that ProcessQueued takes from the key inside keys_.
    if (key <= KeyCode::None || key >= KeyCode::Count) return;
    queue_.push_back({key, down});
}

void InputModule::ProcessQueued() {
    for (const auto& [key, down] : queue_) {
        KeyState& k = keys_[static_cast<size_t>(key)];
        // A press and release queued for the same frame both count: held ends false, yet downFrame
        // and upFrame both equal this frame, so GetKeyDown and GetKeyUp are both true and a quick
        // tap is not lost.
        if (down == k.held) continue;  // a repeat or a stray release
        k.held = down;
        (down ? k.downFrame : k.upFrame) = Frame();
    }
    queue_.clear();
    // Just the latest stick value queued since the last frame survives; without a new one the
    // stick keeps its position.
    if (stickQueued_) stick_ = queuedStick_;
    stickQueued_ = false;
}

void InputModule::QueueStick(const Vec2& stick) {
    queuedStick_ = glm::clamp(stick, Vec2(-1), Vec2(1));
    if (!math::IsFinite(Vec3(queuedStick_, 0))) queuedStick_ = {0, 0};
    stickQueued_ = true;
}

void InputModule::BeforeUpdate(float) { ProcessQueued(); }

bool InputModule::GetKey(KeyCode key) const {
    return key > KeyCode::None && key < KeyCode::Count && keys_[static_cast<size_t>(key)].held;
}

bool InputModule::GetKeyDown(KeyCode key) const {
    // Stamps start at -1, so an untouched key does not match a frame numbered 0 or higher.
    return key > KeyCode::None && key < KeyCode::Count && keys_[static_cast<size_t>(key)].downFrame == Frame();
}

bool InputModule::GetKeyUp(KeyCode key) const {
    return key > KeyCode::None && key < KeyCode::Count && keys_[static_cast<size_t>(key)].upFrame == Frame();
}

void InputModule::RecordPointer(int pointerId, bool down, bool up, const Vec2& position) {
    // Updated before the range check, so a pointer with an id outside 0..9 still moves the shared
    // position.
    pointerPosition_ = position;
    if (pointerId < 0 || pointerId >= kMaxPointers) return;
    pointerPositions_[static_cast<size_t>(pointerId)] = position;
    KeyState& p = pointers_[static_cast<size_t>(pointerId)];
    if (down) {
        p.held = true;
        p.downFrame = Frame();
    } else if (up && p.held) {
        p.held = false;
        p.upFrame = Frame();
    }
}

Vec2 InputModule::PointerPosition(int pointerId) const {
    if (pointerId < 0 || pointerId >= kMaxPointers) return pointerPosition_;
    return pointerPositions_[static_cast<size_t>(pointerId)];
}

bool InputModule::PointerHeld(int pointerId) const {
    return pointerId >= 0 && pointerId < kMaxPointers && pointers_[static_cast<size_t>(pointerId)].held;
}

bool InputModule::PointerWentDown(int pointerId) const {
    return pointerId >= 0 && pointerId < kMaxPointers && pointers_[static_cast<size_t>(pointerId)].downFrame == Frame();
}

bool InputModule::PointerWentUp(int pointerId) const {
    return pointerId >= 0 && pointerId < kMaxPointers && pointers_[static_cast<size_t>(pointerId)].upFrame == Frame();
}

int InputModule::HeldPointerCount() const {
    int n = 0;
    for (const KeyState& p : pointers_) n += p.held ? 1 : 0;
    return n;
}

// --- Input: reads of the current world's module.

bool Input::GetKey(KeyCode key) {
    const InputModule* m = InputModule::Get();
    return m && m->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputModule* m = InputModule::Get();
    return m && m->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputModule* m = InputModule::Get();
    return m && m->GetKeyUp(key);
}

Vec2 Input::MousePosition() {
    const InputModule* m = InputModule::Get();
    return m ? m->PointerPosition() : Vec2(0, 0);
}

Vec2 Input::PointerPosition(int pointerId) {
    const InputModule* m = InputModule::Get();
    return m ? m->PointerPosition(pointerId) : Vec2(0, 0);
}

bool Input::GetMouseButton(int button) {
    const InputModule* m = InputModule::Get();
    // The button number is passed on as a pointer id; ids outside 0..9 read as not held.
    return m && m->PointerHeld(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputModule* m = InputModule::Get();
    return m && m->PointerWentDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputModule* m = InputModule::Get();
    return m && m->PointerWentUp(button);
}

int Input::TouchCount() {
    const InputModule* m = InputModule::Get();
    // Pointer 0 is counted too, so a held mouse button gives 1.
    return m ? m->HeldPointerCount() : 0;
}

}  // namespace lf

namespace lf {

Vec2 Input::GamepadStick() {
    const InputModule* m = InputModule::Get();
    return m ? m->GamepadStick() : Vec2(0, 0);
}

}  // namespace lf
