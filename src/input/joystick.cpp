/*
 * Turns pointer positions into a direction and moves the handle to match. A press tells its
 * listeners and then runs the drag step, which measures the deflection from the background's
 * centre, filters it by axis, applies the dead zone and places the handle. A release clears the
 * input. Snapping happens only when Horizontal or Vertical is read, so the handle follows the
 * unsnapped input.
 */
#include "input/joystick.h"

#include <cmath>

#include "input/joystick_math.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace lf {

LF_REGISTER_COMPONENT(Joystick)

void Joystick::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("handleRange", handleRange);
    r.Field("deadZone", deadZone);
    r.Field("axisOptions", axisOptions);
    r.Field("snapX", snapX);
    r.Field("snapY", snapY);
    r.Field("background", background);
    r.Field("handle", handle);
    r.State("IsPointerUp", IsPointerUp);
    r.State("baseRect", baseRect);
    r.State("canvas", canvas);
    r.State("cam", cam);
    r.State("input", input_);
}

void Joystick::Awake() {
    if (!Instance) Instance = this;
}

void Joystick::Start() {
    handleRange = std::fabs(handleRange);
    deadZone = std::fabs(deadZone);
    baseRect = Ref<RectTransform>(GetComponent<RectTransform>());
    canvas = Ref<Canvas>(gameObject().GetComponentInParent<Canvas>());
    if (!background) return;
    // A central pivot makes the background's position its centre, the point OnDrag measures from.
    background->SetPivot({0.5f, 0.5f});
    if (!handle) return;
    // With anchors and pivot in the middle, an anchored position of zero is the rest position, so
    // OnDrag and OnPointerUp can write plain offsets from the centre.
    handle->SetAnchorMin({0.5f, 0.5f});
    handle->SetAnchorMax({0.5f, 0.5f});
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({0, 0});
}

float Joystick::Horizontal() const { return snapX ? SnapFloat(input_.x, lf::AxisOptions::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? SnapFloat(input_.y, lf::AxisOptions::Vertical) : input_.y; }

void Joystick::SetHandleRange(float value) { handleRange = std::fabs(value); }
void Joystick::SetDeadZone(float value) { deadZone = std::fabs(value); }

void Joystick::OnPointerDown(const PointerEventData& e) {
    IsPointerUp = false;
    // Listeners run before OnDrag, so they see IsPointerUp already false but the input as it was
    // before this press.
    OnMouseDownEvent.Invoke();
    OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
    // Without a canvas (or a background) the step ends here: input and handle stay as they were.
    Canvas* c = canvas.Get();
    if (!c) return;
    // Cleared on each drag, so the camera stays null unless the root canvas renders through one.
    cam.Reset();
    const Canvas* root = c->RootCanvas();
    if (root && root->renderMode == RenderMode::ScreenSpaceCamera) cam = root->worldCamera;
    RectTransform* bg = background.Get();
    if (!bg) return;
    const Vec2 centre = RectTransformUtility::WorldToScreenPoint(cam.Get(), bg->transform().Position());
    const Vec2 radius = bg->Rect().Size() * 0.5f;
    input_ = joystick::RawInput(e.position, centre, radius, c->ScaleFactor());
    FormatInput();
    // The magnitude is taken after the axis filter, so the dead zone judges the filtered input.
    const joystick::Polar polar = joystick::ToPolar(input_);
    HandleInput(polar.magnitude, polar.normalised, radius, cam.Get());
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(joystick::HandleOffset(input_, radius, handleRange));
}

void Joystick::HandleInput(float magnitude, Vec2 normalised, Vec2 radius, IScreenCamera* camera) {
    // OnDrag places the handle from this result, so the dead zone shows on screen too.
    input_ = joystick::ApplyDeadZone(input_, magnitude, normalised, deadZone);
}

void Joystick::FormatInput() { input_ = joystick::FormatInput(input_, axisOptions); }

float Joystick::SnapFloat(float value, lf::AxisOptions snapAxis) const {
    return joystick::SnapFloat(value, snapAxis, axisOptions, joystick::AngleFromUp(input_));
}

Vec2 Joystick::ScreenPointToAnchoredPosition(Vec2 screenPosition) const {
    const RectTransform* base = baseRect.Get();
    const RectTransform* bg = background.Get();
    if (!base || !bg) return {0, 0};
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*base, screenPosition, cam.Get(), local)) return {0, 0};
    const Vec2 size = base->Rect().Size();
    // Moves the origin from the base's pivot to the background's anchor. With a 200 by 100 base,
    // pivot (0.5, 0.5) and anchor (0, 0), local (-40, 10) becomes (60, 60).
    return local - bg->AnchorMax() * size + base->Pivot() * size;
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    // Cleared before the listeners run, so a release handler reads a zero direction here.
    input_ = {0, 0};
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition({0, 0});
    IsPointerUp = true;
    OnMouseUpEvent.Invoke();
}

}  // namespace lf
