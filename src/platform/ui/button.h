#pragma once
// A clickable element: a click (press and release over it) raises onClick while the button is
// enabled and interactable and no enclosing CanvasGroup turns interaction off. Scenes wire
// clicks with persistent calls: a target object and a method registered by name on one of its
// components, called before the listeners added in code.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/pointer_events.h"

namespace lf {

// {"target": "Canvas/Panel", "method": "Claim"} in a scene file.
struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    LF_COMPONENT(Button, Component)
public:
    bool interactable = true;
    Event onClick;
    std::vector<PersistentCall> onClickCalls;  // scene field "onClick"

    void Reflect(Reflector& r) override;

    // Interactable here and in every enclosing CanvasGroup, and enabled on an active object.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // Raises the click as a pointer would (tools, tests); nothing when not interactable.
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool pressed_ = false;
};

}  // namespace lf
