#pragma once
// The root of a UI tree. A root canvas lays its rectangle over the whole screen (overlay), or
// over a camera's view at planeDistance (camera space), or leaves it where the scene put it
// (world space). Its children are RectTransforms in canvas units; ScaleFactor() converts canvas
// units to pixels.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/ui/screen_camera.h"

namespace lf {

class RectTransform;
class World;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
    LF_COMPONENT(Canvas, Component)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<IScreenCamera> worldCamera;  // the camera of ScreenSpaceCamera, the event camera of WorldSpace
    float planeDistance = 100;       // ScreenSpaceCamera: distance of the canvas plane from the camera
    int sortingOrder = 0;            // higher draws on top and takes pointer hits first
    float scaleFactor = 1;           // used when there is no CanvasScaler

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Canvas units to pixels: the CanvasScaler's factor when there is one, else scaleFactor.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    // The canvas whose render mode and sort order rule this one (itself for a root canvas).
    Canvas* RootCanvas() const;
    // The camera through which its elements are seen on screen: null for overlay canvases.
    IScreenCamera* EventCamera() const;
    RectTransform* Rect() const;

    // Lays the canvas over the screen again when the screen size, the scaler or the camera
    // changed since the last layout.
    void RefreshLayout(bool force = false);

    // Fills `out` (cleared first) with the enabled canvases of a world, in order of enabling.
    static void EnabledCanvases(const World* world, std::vector<Canvas*>& out);
    // Relays out every enabled canvas; Screen::SetSize calls it.
    static void RefreshAll(bool force);

private:
    std::uint32_t layoutVersion_ = 0;
    float layoutScale_ = 0;
    bool registered_ = false;
};

}  // namespace lf

LF_ENUM_NAMES(lf::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")
