#pragma once
// A headless yard for the finger-drag scenarios: a camera at z -10 looking along +Z, a floor, a
// limp-able body with a finger handle on its torso and a crate, both draggable; the pointer is
// driven through the event system as a finger would.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "drag/drag_object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_modules.h"

namespace lf::test {

class DragScene : public CombatScene {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallUIModules(world);
    }
    void Pointer(PointerEventType type, Vec2 at, int pointerId = 0) { EventSystem::For(world).QueuePointer(type, at, pointerId); }
    void Frame() { world.Step(kFrame); }
    Vec2 ScreenOf(const Vec3& p) const { return Vec2(Camera::Main()->WorldToScreenPoint(p)); }
    Vec2 ScreenOf(const std::string& path) { return ScreenOf(Get(path).transform().Position()); }
    // The world point under a screen point at a depth in front of the camera.
    Vec3 WorldAt(Vec2 screen, float depth) const { return Camera::Main()->ScreenToWorldPoint(Vec3(screen, depth)); }

    static constexpr float kFrame = 1.0f / 60;
};

}  // namespace lf::test
