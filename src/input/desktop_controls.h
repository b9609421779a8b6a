#pragma once
// The joystick from a desk: W A S D or the arrow keys, and a gamepad's left stick, press and
// steer the scene's joystick as a finger would, through its own press, drag and release, so
// everything the joystick does (its dead zone, its axes, its knob, its callbacks) holds for them.
//
// Keys: the first direction key down presses, the keys held set the deflection (a full one, the
// diagonals too), the last key up releases. Space presses and releases; tapped while walking it
// releases (a lash) and presses again at once, so the walk goes on. Key repeats never reach the
// keyboard state. The stick: leaving the centre presses, its deflection steers, coming back
// releases. A finger or the mouse on the joystick has it to itself until it lets go.
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_module.h"

namespace lf {

class Joystick;
class World;

class DesktopControls : public WorldModule {
public:
    explicit DesktopControls(World& world) : world_(world) {}
    // The world's desktop controls, added to it on first use.
    static DesktopControls& For(World& world);

    // The stick presses beyond this deflection and releases below kStickRelease.
    static constexpr float kStickPress = 0.25f;
    static constexpr float kStickRelease = 0.15f;

    void BeforeUpdate(float dt) override;
    void OnSceneUnloading() override;

    // What holds the joystick now: nothing, the keys or the stick.
    enum class Source { None, Keys, Stick };
    Source Holder() const { return holder_; }

private:
    void Press(Joystick& j, Vec2 deflection);
    void Drag(Joystick& j, Vec2 deflection);
    void Release(Joystick& j);
    Vec2 ScreenPoint(const Joystick& j, Vec2 deflection) const;

    World& world_;
    Ref<Joystick> held_;
    Source holder_ = Source::None;
    Vec2 sent_{0, 0};
};

}  // namespace lf
