#pragma once
// Pointer presses on 3D objects: a press that hits no UI element goes down the main camera's
// screen ray to the first collider it meets on a layer of the camera's EventMask. That collider's
// object (or, when nothing there listens, its rigid body's object) is told of the press, of every
// frame the pointer stays down after it, and of the release, wherever the pointer is then. An
// object is held by one pointer at a time: another finger pressing it while it is held is ignored.
//
//   class Dragged : public Component, public IMouseHandler {
//       void OnMouseDown() override { ... }   // the press frame
//       void OnMouseDrag() override { ... }   // every later frame while held
//       void OnMouseUp() override { ... }     // the release
//   };
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_module.h"

namespace lf {

class GameObject;
class World;

class IMouseHandler {
public:
    virtual ~IMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
};

class ColliderPointer : public WorldModule {
public:
    explicit ColliderPointer(World& world) : world_(world) { held_.reserve(4); }
    static ColliderPointer& For(World& world);

    // From the event system: a press that no UI element took, and every release.
    void Press(int pointerId, const Vec2& screen);
    void Release(int pointerId);
    // The object a held pointer pressed, or null.
    GameObject* Pressed(int pointerId) const;
    // The pointer holding `target`, or -1 (also during its release, which has let go already).
    int PointerHolding(const GameObject& target) const;

    void BeforeUpdate(float dt) override;
    void OnSceneUnloading() override { held_.clear(); }

private:
    struct Held {
        int pointerId;
        Ref<GameObject> target;
        std::int64_t pressFrame;
    };
    World& world_;
    std::vector<Held> held_;
};

}  // namespace lf
