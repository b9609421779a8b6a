#pragma once
// A perspective camera. The main camera (Camera::Main) is the one the window draws and the one
// screen rays start from. Conversions use the screen size (Screen) and plain CPU math, so they
// answer the same headless as in a window.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/screen_camera.h"

namespace lf {

// The camera's view and projection at one moment, for mapping many points with one set of
// matrices; maps exactly as Camera::WorldToScreenPoint does.
struct ScreenProjection {
    Mat4 view{1};
    Mat4 projection{1};
    Vec2 screen{0, 0};  // pixels
    Vec3 operator()(const Vec3& world) const;
};

class Camera : public Component, public IScreenCamera {
    LF_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.05f, 0.06f, 0.11f, 1};
    // Layers whose colliders a press on the screen passes through on its way to the object
    // pressed (a character's mover capsule around the limb that should be pressed, triggers).
    std::vector<std::string> eventIgnoreLayers;

    // The first enabled camera on an active object tagged "MainCamera", in object order; null
    // when there is none.
    static Camera* Main();

    // IScreenCamera: screen (x, y) in pixels, origin bottom left; z is the distance along the
    // camera's forward axis.
    Vec3 WorldToScreenPoint(const Vec3& world) const override;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const override;
    Ray ScreenPointToRay(const Vec2& screen) const override;
    Quat ViewRotation() const override;

    // The layers a screen press can reach: every raycast layer but eventIgnoreLayers.
    int EventMask() const;

    float Aspect() const;
    // The view and projection as they are now: valid until the camera, its object or the
    // screen size changes.
    ScreenProjection Projection() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    void Reflect(Reflector& r) override;
    // Names an unknown layer of eventIgnoreLayers on the log.
    void Awake() override;

    Camera();
    ~Camera() override;

private:
    // The projection last worked out and what from (field of view, aspect, near, far): asked
    // every frame, it changes only when one of those does.
    mutable Vec4 projectionKey_{0};
    mutable Mat4 projection_{1};
};

}  // namespace lf
