#include "opponents/boss_intro.h"

#include <algorithm>

#include "camera/opening_shot_camera.h"
#include "flow/game_manager.h"
#include "opponents/boss_controller.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(BossIntro)

void BossIntro::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("nameText", nameText);
    r.Field("group", group);
    r.Field("holdSeconds", holdSeconds, FieldRange::AtLeast(0));
    r.Field("fadeSeconds", fadeSeconds, FieldRange::Above(0));
    r.Field("closeness", closeness, FieldRange::Above(0));
    r.Field("aimHeight", aimHeight);
    r.State("boss", boss_);
    r.State("shown", shown_);
    r.State("ended", ended_);
    r.Method("Skip", &BossIntro::Skip);
}

void BossIntro::Start() {
    // One boss a level: the first one found.
    BossController* boss = gameObject().GetWorld()->FindObjectOfType<BossController>();
    boss_ = boss;
    Text* label = nameText.Get();
    if (!boss || boss->bossName.empty() || !label) {
        gameObject().SetActive(false);
        return;
    }
    label->text = boss->bossName;
    // The band waits unseen in the canvas until a named boss is found.
    if (CanvasGroup* g = group.Get()) g->alpha = 1;
    if (GameManager* game = GameManager::Instance()) game->OnPlayStarted.Add<&BossIntro::Skip>(this);
}

void BossIntro::Update() {
    // After every Start: the camera's own opening has been set up by now and is replaced.
    if (!cameraAimed_) AimCamera();
    // Real seconds, as the level's title: nothing before play slows the clock, and a hit-stop
    // in the first moments must not hold the name up.
    shown_ += Time::UnscaledDeltaTime();
    if (!ended_ && shown_ >= holdSeconds) ended_ = true;
    if (CanvasGroup* g = group.Get()) g->alpha = 1 - std::clamp((shown_ - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
    if (shown_ >= holdSeconds + fadeSeconds) gameObject().SetActive(false);
}

void BossIntro::AimCamera() {
    cameraAimed_ = true;
    OpeningShotCamera* camera = OpeningShotCamera::Instance();
    const BossController* boss = boss_.Get();
    const Transform* subject = boss ? boss->hip.Get() : nullptr;
    if (camera && subject && !ended_)
        camera->OpenOn(subject->Position() + Vec3(0, aimHeight, 0), holdSeconds, closeness);
}

void BossIntro::Skip() {
    if (ended_) return;
    ended_ = true;
    cameraAimed_ = true;
    // The fade starts now.
    shown_ = std::max(shown_, holdSeconds);
    if (OpeningShotCamera* camera = OpeningShotCamera::Instance()) camera->ActiveCamera();
}

}  // namespace lf
