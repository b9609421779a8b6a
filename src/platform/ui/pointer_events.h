#pragma once
// Pointer notifications for UI elements. A component implements the handler interfaces it
// wants; the EventSystem delivers each event to the first object, from the element that was
// hit up through its parents, that has an enabled component implementing that handler.
#include "platform/core/math.h"

namespace lf {

class GameObject;
class IScreenCamera;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};       // screen pixels, origin bottom left
    Vec2 pressPosition{0, 0};  // where the pointer went down
    Vec2 delta{0, 0};          // movement since the previous event of this pointer
    bool dragging = false;     // a drag has begun and not ended
    bool eligibleForClick = false;
    // What the pointer is over now (the hit element), for a press and a release; empty in drag
    // events, which are not hit-tested (EventSystem::HitTest(position) answers it there).
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;     // the object that received the press
    GameObject* rawPointerPress = nullptr;  // the element hit at the press
    GameObject* pointerDrag = nullptr;      // the object receiving drags
    IScreenCamera* pressEventCamera = nullptr;  // null for overlay canvases
    IScreenCamera* enterEventCamera = nullptr;  // pointerEnter's canvas camera, likewise
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the pressed object wherever the pointer is released.
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // A press and release over the same handler.
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // Every movement of the pressed pointer, inside the element or not.
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace lf
