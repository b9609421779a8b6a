#include "platform/tween/tween_module.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/ui_modules.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace lf {
namespace {

Transform& AsTransform(void* p) { return *static_cast<Transform*>(p); }

// A unit vector at most `degrees` away from `around`.
Vec3 Deviate(const Vec3& around, float degrees) {
    Vec3 axis = glm::cross(around, Random::OnUnitSphere());
    if (glm::length(axis) < 1e-4f) axis = glm::cross(around, std::fabs(around.y) < 0.9f ? math::Up : math::Right);
    return glm::normalize(math::AngleAxis(Random::Range(-degrees, degrees), axis) * around);
}

}  // namespace

TweenModule::TweenModule(World& world) : world_(world) {
    tweens_.Reserve(64);
    running_.reserve(64);
    iterating_.reserve(64);
    killScratch_.resize(4);
    for (std::vector<TweenId>& list : killScratch_) list.reserve(64);
}

TweenModule* TweenModule::Get() {
    World* w = World::Current();
    return w ? &For(*w) : nullptr;
}

TweenModule& TweenModule::For(World& world) {
    if (TweenModule* m = world.GetModule<TweenModule>()) return *m;
    InstallUIModules(world);
    return *world.GetModule<TweenModule>();
}

int TweenModule::ActiveCount() const { return static_cast<int>(running_.size()); }

TweenHandle TweenModule::Create(Kind kind, void* target, std::shared_ptr<Life> life, float duration) {
    State s;
    s.kind = kind;
    s.target = target;
    s.life = std::move(life);
    s.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    s.createdFrame = world_.clock().frameCount;
    // No path: a stale tween handle is harmless by contract and never reported.
    const TweenId id = tweens_.Add(std::move(s), {});
    running_.push_back(id);
    return TweenHandle(this, id);
}

void TweenModule::Release(TweenId id) {
    if (tweens_.Remove(id)) std::erase(running_, id);
}

void TweenModule::Finish(TweenId id) {
    std::function<void()> done = std::move(tweens_.Find(id)->onComplete);
    Release(id);
    if (done) done();  // may create tweens, in this very slot
}

void TweenModule::AfterRoutines(float dt) {
    iterating_.assign(running_.begin(), running_.end());
    for (TweenId id : iterating_) {
        const State* s = tweens_.Find(id);
        if (!s) continue;  // ended by an earlier one's callback
        Advance(id, s->unscaled ? world_.clock().unscaledDeltaTime : dt);
    }
}

void TweenModule::OnSceneUnloading() {
    // Tweens of objects die with them; ownerless delays end with the scene too.
    const std::vector<TweenId> candidates = running_;
    for (TweenId id : candidates)
        if (const State* s = tweens_.Find(id); s && s->ownerless) Release(id);
}

void TweenModule::TakeStartValues(State& s) {
    s.started = true;
    switch (s.kind) {
        case Kind::Move:
            s.from = AsTransform(s.target).Position();
            break;
        case Kind::LocalMove:
        case Kind::Shake:
            s.from = AsTransform(s.target).LocalPosition();
            break;
        case Kind::MoveAxis: {
            const Vec3 p = AsTransform(s.target).Position();
            const float to = s.to[s.axis];
            s.from = p;
            s.to = p;
            s.to[s.axis] = to;
            break;
        }
        case Kind::Rotate:
        case Kind::LocalRotate: {
            const Transform& t = AsTransform(s.target);
            s.qFrom = s.kind == Kind::Rotate ? t.Rotation() : t.LocalRotation();
            if (s.rotateMode == RotateMode::Fast) s.qTo = math::Euler(s.to);
            if (s.rotateMode == RotateMode::FastBeyond360) s.from = s.kind == Kind::Rotate ? t.EulerAngles() : t.LocalEulerAngles();
            break;
        }
        case Kind::LookAt: {
            // The direction is read at the start, like every other start value.
            const Transform& t = AsTransform(s.target);
            s.qFrom = t.Rotation();
            Vec3 dir = s.to - t.Position();
            if (s.constraint != AxisConstraint::None) dir[static_cast<int>(s.constraint) - 1] = 0;
            s.qTo = glm::length(dir) > 1e-6f ? math::LookRotation(glm::normalize(dir), s.up) : s.qFrom;
            break;
        }
        case Kind::Scale:
            s.from = AsTransform(s.target).LocalScale();
            break;
        case Kind::FadeGraphic:
            s.from = Vec3(static_cast<Graphic*>(s.target)->color.a, 0, 0);
            break;
        case Kind::FadeGroup:
            s.from = Vec3(static_cast<CanvasGroup*>(s.target)->alpha, 0, 0);
            break;
        case Kind::FloatTo:
            s.from = Vec3(s.getFloat ? s.getFloat() : 0.0f, 0, 0);
            break;
        case Kind::VectorTo:
            s.from = s.getVector ? s.getVector() : Vec3(0);
            break;
        case Kind::Delay:
            break;
    }
    s.change = s.to - s.from;
    if (s.kind == Kind::Shake) {
        // Offsets evenly spaced in time, each turning back from the one before by up to
        // `randomness` degrees, shrinking to nothing toward the end when fading out.
        // A long or fast shake passes through fewer offsets, spaced further apart.
        const float perDuration = std::clamp(static_cast<float>(s.shakeVibrato) * s.duration, 0.0f, 1e6f);
        const int wanted = std::max(2, static_cast<int>(std::lround(perDuration)));
        const Vec3 strength = s.to;
        const float randomness = std::clamp(s.shakeRandomness, 0.0f, 180.0f);
        const int count = std::min(wanted, kMaxShakePoints);
        Vec3 dir = Random::OnUnitSphere();
        for (int i = 0; i < count - 1; ++i) {
            if (i > 0) dir = Deviate(-dir, randomness);
            const float decay = s.shakeFadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
            s.shakePoints[static_cast<size_t>(i)] = dir * strength * decay;
        }
        s.shakePoints[static_cast<size_t>(count - 1)] = Vec3(0);
        s.shakePointCount = count;
    }
}

void TweenModule::Apply(State& s, float f) {
    switch (s.kind) {
        case Kind::Move:
            AsTransform(s.target).SetPosition(s.from + s.change * f);
            break;
        case Kind::LocalMove:
            AsTransform(s.target).SetLocalPosition(s.from + s.change * f);
            break;
        case Kind::MoveAxis: {
            // Only the one axis: the others stay free for whoever else moves the object.
            Transform& t = AsTransform(s.target);
            Vec3 p = t.Position();
            p[s.axis] = s.from[s.axis] + s.change[s.axis] * f;
            t.SetPosition(p);
            break;
        }
        case Kind::Rotate:
        case Kind::LocalRotate: {
            Quat q;
            switch (s.rotateMode) {
                case RotateMode::Fast: q = glm::slerp(s.qFrom, s.qTo, f); break;
                case RotateMode::FastBeyond360: q = math::Euler(s.from + s.change * f); break;
                case RotateMode::WorldAxisAdd: q = math::Euler(s.to * f) * s.qFrom; break;
                case RotateMode::LocalAxisAdd: q = s.qFrom * math::Euler(s.to * f); break;
            }
            Transform& t = AsTransform(s.target);
            if (s.kind == Kind::Rotate) t.SetRotation(glm::normalize(q));
            else t.SetLocalRotation(glm::normalize(q));
            break;
        }
        case Kind::LookAt:
            AsTransform(s.target).SetRotation(glm::normalize(glm::slerp(s.qFrom, s.qTo, f)));
            break;
        case Kind::Scale:
            AsTransform(s.target).SetLocalScale(s.from + s.change * f);
            break;
        case Kind::FadeGraphic:
            static_cast<Graphic*>(s.target)->color.a = s.from.x + s.change.x * f;
            break;
        case Kind::FadeGroup:
            static_cast<CanvasGroup*>(s.target)->alpha = s.from.x + s.change.x * f;
            break;
        case Kind::Shake: {
            const float n = static_cast<float>(s.shakePointCount);
            const float u = std::clamp(f, 0.0f, 1.0f) * n;
            const int seg = std::min(static_cast<int>(u), static_cast<int>(n) - 1);
            const Vec3 a = seg == 0 ? Vec3(0) : s.shakePoints[static_cast<size_t>(seg - 1)];
            const Vec3 b = s.shakePoints[static_cast<size_t>(seg)];
            AsTransform(s.target).SetLocalPosition(s.from + math::Lerp(a, b, u - static_cast<float>(seg)));
            break;
        }
        case Kind::FloatTo:
            if (s.setFloat) s.setFloat(s.from.x + s.change.x * f);
            break;
        case Kind::VectorTo:
            if (s.setVector) s.setVector(s.from + s.change * f);
            break;
        case Kind::Delay:
            break;
    }
}

void TweenModule::Advance(TweenId id, float dt) {
    State* s = tweens_.Find(id);
    if (!s->playing) return;
    if (s->createdFrame >= world_.clock().frameCount) return;  // starts in the frame after its creation
    if (s->life && !s->life->alive) {
        Release(id);  // its target is gone: it stops, no callbacks
        return;
    }
    if (!s->life && !s->ownerless) {
        Release(id);
        return;
    }
    float left = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    if (s->delayElapsed < s->delay) {
        s->delayElapsed += left;
        if (s->delayElapsed < s->delay) return;
        left = s->delayElapsed - s->delay;
        s->delayElapsed = s->delay;
    }
    if (!s->started) TakeStartValues(*s);
    s->elapsed += left;

    for (;;) {
        const bool backward = s->loopType == LoopType::Yoyo && s->completedLoops % 2 == 1;
        if (s->elapsed < s->duration) {
            const float t = s->elapsed / s->duration;
            Apply(*s, Evaluate(s->ease, backward ? 1 - t : t));
            break;
        }
        // The end of a run.
        Apply(*s, s->kind == Kind::Shake ? 1.0f : (backward ? 0.0f : 1.0f));
        // A setter may have started or ended tweens: the table may have moved, this one ended.
        if (!(s = tweens_.Find(id))) return;
        ++s->completedLoops;
        if (s->loops >= 0 && s->completedLoops >= s->loops) {
            if (s->onUpdate) {
                s->onUpdate();
                s = tweens_.Find(id);
                if (!s) return;  // killed by its own callback
            }
            Finish(id);
            return;
        }
        if (s->loopType == LoopType::Incremental) {
            s->from += s->change;
            s->to += s->change;
        }
        if (s->duration <= 0) {
            s->elapsed = 0;  // an endless loop of nothing: one run per frame
            break;
        }
        s->elapsed -= s->duration;
    }
    s = tweens_.Find(id);  // as above: the setter may have ended it
    if (s && s->onUpdate) s->onUpdate();
}

void TweenModule::Kill(TweenId id, bool complete) {
    State* s = tweens_.Find(id);
    if (!s) return;
    const bool targetAlive = !s->life || s->life->alive;
    if (!complete || !targetAlive) {
        Release(id);
        return;
    }
    if (!s->started) TakeStartValues(*s);
    const bool endsBackward = s->loopType == LoopType::Yoyo && s->loops > 0 && s->loops % 2 == 0;
    Apply(*s, s->kind == Kind::Shake || !endsBackward ? 1.0f : 0.0f);
    if (tweens_.Find(id)) Finish(id);  // unless its setter ended it
}

int TweenModule::KillTarget(const void* target, const Life* life, bool complete) {
    int n = 0;
    // A list of its own: this may run inside a callback while the frame's update iterates, or
    // inside the callback of a tween an outer KillTarget completed. Read by index: a depth never
    // reached before grows the outer list, which moves the inner ones.
    const size_t depth = killDepth_++;
    if (killScratch_.size() <= depth) killScratch_.emplace_back();
    killScratch_[depth].assign(running_.begin(), running_.end());
    for (size_t i = 0; i < killScratch_[depth].size(); ++i) {
        const TweenId id = killScratch_[depth][i];
        const State* s = tweens_.Find(id);
        if (!s) continue;
        if ((target && s->target == target) || (life && s->life.get() == life && !target)) {
            Kill(id, complete);
            ++n;
        }
    }
    --killDepth_;
    return n;
}

}  // namespace lf
