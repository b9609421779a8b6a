/*
 * Turns tween requests into state records owned by the TweenModule and lets handles adjust them
 * afterwards. A factory goes through Make, which creates the record and returns both a handle and
 * a pointer to its slot; the factory then fills in the end value and options. Handles keep only
 * the module and an id and look the record up on each call, so calls on an ended tween do nothing.
 * Inputs that are not finite are replaced before they reach a record. Advancing the values is the
 * module's work.
 */
#include "platform/tween/tween.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace lf {
namespace {

using Kind = TweenModule::Kind;

// For the factories, where a lost tween deserves a log line; Kill and ActiveCount ask
// TweenModule::Get directly and stay silent without a world.
TweenModule* Module() {
    TweenModule* m = TweenModule::Get();
    if (!m) Log::Error("Tween: no world is running; the tween is ignored");
    return m;
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// The vector is replaced as a whole, so one bad component also drops the good ones.
Vec3 Finite(const Vec3& v, const Vec3& fallback) { return math::IsFinite(v) ? v : fallback; }

// A new tween and its slot, or an empty handle (and null) without a running world.
TweenHandle Make(Kind kind, void* target, std::shared_ptr<Life> life, float duration, TweenModule::State*& slot) {
    // Cleared first because callers pass an uninitialised pointer and test it even when there is
    // no module.
    slot = nullptr;
    TweenModule* m = Module();
    if (!m) return {};
    TweenHandle h = m->Create(kind, target, std::move(life), duration);
    slot = m->Resolve(h);
    return h;
}

// The target travels as a void pointer, so kind must be one that expects a Transform.
TweenHandle OnTransform(Kind kind, Transform& t, const Vec3& to, float duration) {
    TweenModule::State* s;
    TweenHandle h = Make(kind, &t, t.GetLife(), duration, s);
    if (s) s->to = to;
    return h;
}

}  // namespace

// --- handle

#define LF_TWEEN_SLOT(s)                                                  \
    TweenModule::State* s = module_ ? module_->Resolve(id_) : nullptr

// An empty or outdated handle resolves to null; the setter then skips the change but still returns
// itself, so a chain of calls keeps working.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    LF_TWEEN_SLOT(s);
    if (s) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    LF_TWEEN_SLOT(s);
    // Ignored once the tween has started. Negative and non-finite delays become 0.
    if (s && !s->started) s->delay = std::max(Finite(seconds, 0), 0.0f);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    LF_TWEEN_SLOT(s);
    if (s) {
        // Any negative count means endless and 0 means a single run: -5 becomes -1, 0 becomes 1, 3
        // stays 3.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
    LF_TWEEN_SLOT(s);
    if (s) s->unscaled = ignoreTimeScale;
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    LF_TWEEN_SLOT(s);
    if (s) s->onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    LF_TWEEN_SLOT(s);
    // There is one callback per tween, so a second call replaces the first.
    if (s) s->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // Resolved first, so an outdated id never reaches the module's Kill.
    if (module_ && module_->Resolve(id_)) module_->Kill(id_, complete);
}

void TweenHandle::Pause() {
    LF_TWEEN_SLOT(s);
    // Only the flag changes; the record remains, so a paused tween still counts as active.
    if (s) s->playing = false;
}

void TweenHandle::Play() {
    LF_TWEEN_SLOT(s);
    if (s) s->playing = true;
}

bool TweenHandle::IsActive() const {
    const TweenModule::State* s = module_ ? module_->Resolve(id_) : nullptr;
    // The record can outlive its target, so the life is checked too. A null life belongs to a
    // tween without an owner and counts as alive.
    return s && (!s->life || s->life->alive);
}

bool TweenHandle::IsPlaying() const {
    const TweenModule::State* s = module_ ? module_->Resolve(id_) : nullptr;
    return s && s->playing && (!s->life || s->life->alive);
}

float TweenHandle::Elapsed() const {
    const TweenModule::State* s = module_ ? module_->Resolve(id_) : nullptr;
    // 0 is also the answer for a tween that has ended, so it does not prove that one is still
    // waiting.
    return s ? s->elapsed : 0;
}

int TweenHandle::CompletedLoops() const {
    const TweenModule::State* s = module_ ? module_->Resolve(id_) : nullptr;
    return s ? s->completedLoops : 0;
}

#undef LF_TWEEN_SLOT

// --- factories

TweenHandle Tween::Move(Transform& t, const Vec3& to, float duration) {
    // The fallback is the position at the time of this call, not the one when the delay is over.
    return OnTransform(Kind::Move, t, Finite(to, t.Position()), duration);
}

// The target sits in x and axis keeps the record's default, whereas MoveY and MoveZ set 1 and 2.
TweenHandle Tween::MoveX(Transform& t, float to, float duration) {
    TweenHandle h = OnTransform(Kind::MoveAxis, t, Vec3(Finite(to, t.Position().x), 0, 0), duration);
    return h;
}

TweenHandle Tween::MoveY(Transform& t, float to, float duration) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::MoveAxis, &t, t.GetLife(), duration, s);
    if (s) {
        s->axis = 1;
        // The target goes into the component that axis selects; the other two are fillers.
        s->to = Vec3(0, Finite(to, t.Position().y), 0);
    }
    return h;
}

TweenHandle Tween::MoveZ(Transform& t, float to, float duration) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::MoveAxis, &t, t.GetLife(), duration, s);
    if (s) {
        s->axis = 2;
        s->to = Vec3(0, 0, Finite(to, t.Position().z));
    }
    return h;
}

TweenHandle Tween::LocalMove(Transform& t, const Vec3& to, float duration) {
    return OnTransform(Kind::LocalMove, t, Finite(to, t.LocalPosition()), duration);
}

TweenHandle Tween::Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::Rotate, &t, t.GetLife(), duration, s);
    if (s) {
        // Bad angles become zero, not the current rotation: no turn in the two add modes, but a
        // turn to the zero rotation in Fast.
        s->to = Finite(euler, Vec3(0));
        s->rotateMode = mode;
    }
    return h;
}

TweenHandle Tween::LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::LocalRotate, &t, t.GetLife(), duration, s);
    if (s) {
        s->to = Finite(euler, Vec3(0));
        s->rotateMode = mode;
    }
    return h;
}

TweenHandle Tween::LookAt(Transform& t, const Vec3& target, float duration, AxisConstraint constraint, const Vec3& up) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::LookAt, &t, t.GetLife(), duration, s);
    if (s) {
        // Holds a world point to face, not a rotation.
        s->to = Finite(target, t.Position());
        s->constraint = constraint;
        // A vector of nearly no length has no direction to use, so world up takes its place. A NaN
        // length fails the comparison, and an infinite one is caught by IsFinite.
        s->up = glm::length(up) > 1e-6f && math::IsFinite(up) ? up : math::Up;
    }
    return h;
}

TweenHandle Tween::Scale(Transform& t, const Vec3& to, float duration) {
    return OnTransform(Kind::Scale, t, Finite(to, t.LocalScale()), duration);
}

// One factor for all three axes; 3 becomes (3, 3, 3).
TweenHandle Tween::Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }

TweenHandle Tween::Fade(Graphic& g, float alpha, float duration) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::FadeGraphic, &g, g.GetLife(), duration, s);
    // A single number is carried in x. It is not clamped here, so 1.5 is stored as given.
    if (s) s->to = Vec3(Finite(alpha, g.color.a), 0, 0);
    return h;
}

TweenHandle Tween::Fade(CanvasGroup& g, float alpha, float duration) {
    TweenModule::State* s;
    // A kind of its own is needed because the void pointer no longer tells a CanvasGroup from a
    // Graphic.
    TweenHandle h = Make(Kind::FadeGroup, &g, g.GetLife(), duration, s);
    if (s) s->to = Vec3(Finite(alpha, g.alpha), 0, 0);
    return h;
}

TweenHandle Tween::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
    TweenModule::State* s;
    TweenHandle h = Make(Kind::Shake, &t, t.GetLife(), duration, s);
    if (s) {
        s->to = Finite(strength, Vec3(0));  // the shake's strength, not an end value
        // At least one shake per second, so 0 and negative values become 1.
        s->shakeVibrato = std::max(vibrato, 1);
        s->shakeRandomness = Finite(randomness, 90);
        s->shakeFadeOut = fadeOut;
        // Replaces the default easing; a later SetEase on the handle would still override it.
        s->ease = Ease::Linear;  // the shake keeps its own rhythm
    }
    return h;
}

TweenHandle Tween::Delay(float seconds, std::function<void()> callback, std::shared_ptr<Life> owner) {
    TweenModule::State* s;
    // Must be read before the next statement, which moves owner away and leaves it null.
    const bool ownerless = !owner;
    TweenHandle h = Make(Kind::Delay, nullptr, std::move(owner), seconds, s);
    if (s) {
        s->ownerless = ownerless;
        s->ease = Ease::Linear;
        // The callback occupies the completion slot, so calling OnComplete on the returned handle
        // replaces it.
        s->onComplete = std::move(callback);
    }
    return h;
}

TweenHandle Tween::To(std::shared_ptr<Life> owner, std::function<float()> getter, std::function<void(float)> setter,
                      float to, float duration) {
    // Checked before Make so that a refused call creates no record. Calling an empty std::function
    // would throw later, far from the mistake.
    if (!owner || !getter || !setter) {
        Log::Error("Tween::To: needs an owner, a getter and a setter; the tween is ignored");
        return {};
    }
    TweenModule::State* s;
    TweenHandle h = Make(Kind::FloatTo, nullptr, std::move(owner), duration, s);
    if (s) {
        s->getFloat = std::move(getter);
        s->setFloat = std::move(setter);
        // The getter is not called here, so a target that is not finite falls back to 0 and not to
        // the current value.
        s->to = Vec3(Finite(to, 0), 0, 0);
    }
    return h;
}

TweenHandle Tween::To(std::shared_ptr<Life> owner, std::function<Vec3()> getter,
                      std::function<void(const Vec3&)> setter, const Vec3& to, float duration) {
    if (!owner || !getter || !setter) {
        Log::Error("Tween::To: needs an owner, a getter and a setter; the tween is ignored");
        return {};
    }
    TweenModule::State* s;
    // Same steps as the float version, with the vector getter and setter and a target that uses
    // all three components.
    TweenHandle h = Make(Kind::VectorTo, nullptr, std::move(owner), duration, s);
    if (s) {
        s->getVector = std::move(getter);
        s->setVector = std::move(setter);
        s->to = Finite(to, Vec3(0));
    }
    return h;
}

int Tween::Kill(const Transform& target, bool complete) {
    TweenModule* m = TweenModule::Get();
    // Matches by the target's address; the null second argument means no owner is given.
    return m ? m->KillTarget(&target, nullptr, complete) : 0;
}

int Tween::Kill(const Graphic& target, bool complete) {
    TweenModule* m = TweenModule::Get();
    return m ? m->KillTarget(&target, nullptr, complete) : 0;
}

int Tween::Kill(const std::shared_ptr<Life>& owner, bool complete) {
    TweenModule* m = TweenModule::Get();
    // A null owner stops here, as KillTarget would otherwise be called with neither a target nor
    // an owner.
    return m && owner ? m->KillTarget(nullptr, owner.get(), complete) : 0;
}

int Tween::ActiveCount() {
    const TweenModule* m = TweenModule::Get();
    return m ? m->ActiveCount() : 0;
}

}  // namespace lf
