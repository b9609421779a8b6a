#pragma once
// Turns a finger's drag into two axis values in [-1, 1]. UI elements of the scene call MouseDown,
// MouseDrag (every frame while held) and MouseUp; each reads the pointer position itself. A drag
// of 100 pixels from the anchor saturates an axis, and the anchor creeps after the finger at 10
// pixels per second, so a finger held still slowly lets the axes fall back.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/singleton.h"

namespace lf {

class TouchManager : public Singleton<TouchManager> {
    LF_COMPONENT(TouchManager, Singleton<TouchManager>)
public:
    static constexpr float kFullDragPixels = 100;
    static constexpr float kAnchorPixelsPerSecond = 10;

    float X = 0;  // horizontal drag amount, -1 to 1
    float Z = 0;  // vertical drag amount (the screen's up and down), -1 to 1
    bool isMouseUp = true;
    Event MouseUpAction;  // raised on release

    void MouseDown();
    void MouseDrag();
    void MouseUp();

    void Reflect(Reflector& r) override;

private:
    Vec3 previouseMousePos{0, 0, 0};  // the drag's anchor, trailing the pointer (pixels)
    Vec3 currentMousePos{0, 0, 0};    // the pointer at the last drag
    Vec3 deltaMousePos{0, 0, 0};      // pointer minus anchor at the last drag
    float tempx = 0;
    float tempz = 0;
};

}  // namespace lf
