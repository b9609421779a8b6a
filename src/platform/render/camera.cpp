#include "platform/render/camera.h"

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "platform/render/view_math.h"
#include "platform/ui/screen.h"

namespace lf {

LF_REGISTER_COMPONENT(Camera)

void Camera::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClipPlane", nearClipPlane);
    r.Field("farClipPlane", farClipPlane);
    r.Field("backgroundColor", backgroundColor);
    r.Field("eventIgnoreLayers", eventIgnoreLayers);
}

void Camera::Awake() {
    for (const std::string& name : eventIgnoreLayers)
        if (NameToLayer(name) < 0)
            Log::Error("Camera on \"" + gameObject().name + "\": eventIgnoreLayers: unknown layer \"" + name + "\"");
}

int Camera::EventMask() const {
    int mask = Physics::kDefaultRaycastLayers;
    for (const std::string& name : eventIgnoreLayers)
        if (const int layer = NameToLayer(name); layer >= 0) mask &= ~(1 << layer);
    return mask;
}

namespace {

// Every camera that exists, of every world: Main() looks through these few instead of every
// object of the world (it is asked several times a frame).
std::vector<Camera*>& AllCameras() {
    static std::vector<Camera*> cameras = [] {
        std::vector<Camera*> v;
        v.reserve(16);
        return v;
    }();
    return cameras;
}

// Whether `a` comes before `b` in the order of the world's objects, then of their components.
bool ComesBefore(const Camera& a, const Camera& b) {
    const GameObject& oa = a.gameObject();
    const GameObject& ob = b.gameObject();
    if (&oa != &ob) return oa.CreationOrder() < ob.CreationOrder();
    for (const auto& c : oa.Components()) {
        if (c.get() == &a) return true;
        if (c.get() == &b) return false;
    }
    return false;
}

}  // namespace

Camera::Camera() { AllCameras().push_back(this); }
Camera::~Camera() { std::erase(AllCameras(), this); }

Camera* Camera::Main() {
    const World* world = World::Current();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* cam : AllCameras()) {
        if (!cam->Alive() || !cam->Enabled()) continue;
        const GameObject& o = cam->gameObject();
        if (o.GetWorld() != world || !o.Alive() || !o.CompareTag("MainCamera") || !o.ActiveInHierarchy()) continue;
        if (!first || ComesBefore(*cam, *first)) first = cam;
    }
    return first;
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Mat4 Camera::ViewMatrix() const { return view::ViewMatrix(transform().Position(), transform().Rotation()); }

Mat4 Camera::ProjectionMatrix() const {
    // A degenerate clip range would make the projection singular; keep it usable.
    const float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    const float f = farClipPlane > n * 1.001f ? farClipPlane : n * 1.001f + 1;
    const float fov = fieldOfView > 1 && fieldOfView < 179 ? fieldOfView : 60;
    const Vec4 key(fov, Aspect(), n, f);
    if (key != projectionKey_) {
        projectionKey_ = key;
        projection_ = view::Perspective(fov, key.y, n, f);
    }
    return projection_;
}

Quat Camera::ViewRotation() const { return transform().Rotation(); }

ScreenProjection Camera::Projection() const {
    return {ViewMatrix(), ProjectionMatrix(), Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))};
}

Vec3 ScreenProjection::operator()(const Vec3& world) const {
    const Vec4 eye = view * Vec4(world, 1);
    const Vec4 clip = projection * eye;
    // Points behind the camera mirror through the centre, as clip space does; z tells them apart.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float sx = (clip.x / w * 0.5f + 0.5f) * screen.x;
    const float sy = (clip.y / w * 0.5f + 0.5f) * screen.y;
    return {sx, sy, eye.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return Projection()(world); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    // The eye-space direction through the pixel, scaled so that its forward part is screen.z.
    const float ndcX = screen.x / static_cast<float>(Screen::Width()) * 2 - 1;
    const float ndcY = screen.y / static_cast<float>(Screen::Height()) * 2 - 1;
    const Mat4 proj = ProjectionMatrix();
    const Vec3 eye{ndcX / proj[0][0] * screen.z, ndcY / proj[1][1] * screen.z, screen.z};
    return transform().Position() + glm::normalize(transform().Rotation()) * eye;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Vec3 far = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return Ray{origin, glm::normalize(far - origin)};
}

}  // namespace lf
