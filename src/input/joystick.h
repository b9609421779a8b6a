#pragma once
// The on-screen joystick, the game's only control: a background with a handle on the UI layer.
// While a finger holds it, it reports an input of length at most 1; a press and a release each
// raise a callback. The first press starts the level, the axes steer the player, presses and
// releases drive the whip.
#include "input/axis_options.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/static_instance.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/screen_camera.h"

namespace lf {

class Canvas;
class RectTransform;

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    LF_COMPONENT(Joystick, Component)
public:
    // The scene's joystick: the first one created; a new scene's joystick replaces a destroyed one.
    static inline StaticInstance<Joystick> Instance;

    Event OnMouseDownEvent;  // every press, before the press position is read
    Event OnMouseUpEvent;    // every release, after the input is cleared
    bool IsPointerUp = true;

    // The axes, each snapped to -1, 0 or 1 when its snap flag is set.
    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    float HandleRange() const { return handleRange; }
    void SetHandleRange(float value);
    float DeadZone() const { return deadZone; }
    void SetDeadZone(float value);
    // The `AxisOptions` property (named Get/Set: the member cannot share the enum's name).
    lf::AxisOptions GetAxisOptions() const { return axisOptions; }
    void SetAxisOptions(lf::AxisOptions value) { axisOptions = value; }
    bool SnapX() const { return snapX; }
    void SetSnapX(bool value) { snapX = value; }
    bool SnapY() const { return snapY; }
    void SetSnapY(bool value) { snapY = value; }
    Vec2 RawInput() const { return input_; }
    // The base whose centre is the zero point, for controls that press the stick without a pointer.
    RectTransform* BackgroundRect() const { return background.Get(); }

    void Reflect(Reflector& r) override;
    // Registration.
    void Awake() override;
    // Set-up: absolute range and dead zone, finds its rectangle and canvas, centres the handle.
    void Start() override;
    void OnPointerDown(const PointerEventData& e) override;
    // The drag step; the press runs it too. Variants do not change it.
    void OnDrag(const PointerEventData& e) final;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    // Turns the raw input into the stored input: zero inside the dead zone, clipped to the unit
    // circle beyond the rim. Radius and camera are for variants.
    virtual void HandleInput(float magnitude, Vec2 normalised, Vec2 radius, IScreenCamera* camera);
    // Keeps only the axes that report.
    void FormatInput();
    // One axis value snapped to -1, 0 or 1 (eight directions with both axes).
    float SnapFloat(float value, lf::AxisOptions snapAxis) const;
    // A screen point as a position for the background inside baseRect (for variants whose
    // background moves to the touch; the fixed joystick never calls it).
    Vec2 ScreenPointToAnchoredPosition(Vec2 screenPosition) const;

    // Scene data.
    float handleRange = 1;
    float deadZone = 0;
    lf::AxisOptions axisOptions = lf::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    // Found at start, or chosen per drag.
    Ref<RectTransform> baseRect;
    Ref<Canvas> canvas;
    Ref<IScreenCamera> cam;  // the canvas's camera, or none for an overlay canvas
    Vec2 input_{0, 0};
};

}  // namespace lf
