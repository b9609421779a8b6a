#include "ui/floating_text.h"

#include <string>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(FloatingText)

void FloatingText::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("seconds", seconds, FieldRange::Above(0));
    r.Field("rise", rise);
    r.State("from", from_);
    r.State("elapsed", elapsed_);
}

void FloatingText::Awake() {
    // Found once: a copy shown again keeps its texts and their own alphas.
    std::vector<Text*> found;
    gameObject().GetComponentsInChildren<Text>(found, true);
    for (Text* text : found) {
        texts_.emplace_back(text);
        alphas_.push_back(text->color.a);
    }
}

void FloatingText::Show(const Vec3& worldPoint, std::string_view words) {
    from_ = worldPoint;
    elapsed_ = 0;
    for (const Ref<Text>& ref : texts_)
        if (Text* text = ref.Get()) text->text.assign(words);
    Place();
}

void FloatingText::Update() {
    elapsed_ += Time::DeltaTime();
    if (Progress() >= 1) {
        // Hidden, not destroyed: the HUD shows it again for the next pickup.
        gameObject().SetActive(false);
        return;
    }
    Place();
}

void FloatingText::Place() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Vec3 screen = camera->WorldToScreenPoint(from_);
    const float t = Progress();
    // Out fast, then slowing; visible at first, fading over the second half.
    const float eased = 1 - (1 - t) * (1 - t);
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    transform().SetPosition({screen.x, screen.y + rise * scale * eased, 0});
    const float fade = math::Clamp01(2 * (1 - t));
    for (size_t i = 0; i < texts_.size(); ++i)
        if (Text* text = texts_[i].Get()) {
            text->color.a = alphas_[i] * fade;
            text->SetEnabled(screen.z > 0);  // never drawn from behind the camera
        }
}

}  // namespace lf
