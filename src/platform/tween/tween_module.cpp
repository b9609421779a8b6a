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
    slots_.reserve(64);
    running_.reserve(64);
    iterating_.reserve(64);
    free_.reserve(64);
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
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    const std::uint32_t generation = s.generation;
    std::vector<Vec3> points = std::move(s.shakePoints);  // keep its capacity
    points.clear();
    s = Slot{};
    s.generation = generation;
    s.shakePoints = std::move(points);
    s.active = true;
    s.kind = kind;
    s.target = target;
    s.life = std::move(life);
    s.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    s.createdFrame = world_.clock().frameCount;
    running_.push_back(index);
    return TweenHandle(this, index, generation);
}

TweenModule::Slot* TweenModule::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.active && s.generation == generation ? &s : nullptr;
}

const TweenModule::Slot* TweenModule::Resolve(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenModule*>(this)->Resolve(index, generation);
}

void TweenModule::Release(Slot& s) {
    const auto index = static_cast<std::uint32_t>(&s - slots_.data());
    s.active = false;
    ++s.generation;
    s.life.reset();
    s.target = nullptr;
    s.getFloat = nullptr;
    s.setFloat = nullptr;
    s.getVector = nullptr;
    s.setVector = nullptr;
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    std::erase(running_, index);
    free_.push_back(index);
}

void TweenModule::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    std::function<void()> done = std::move(s.onComplete);
    Release(s);
    if (done) done();  // may create tweens: the slot is free again and `s` may have moved
}

void TweenModule::AfterRoutines(float dt) {
    iterating_.assign(running_.begin(), running_.end());
    for (std::uint32_t index : iterating_) {
        const Slot& s = slots_[index];
        if (!s.active) continue;
        Advance(index, s.unscaled ? world_.clock().unscaledDeltaTime : dt);
    }
}

void TweenModule::OnSceneUnloading() {
    // Tweens of objects die with them; ownerless delays end with the scene too.
    const std::vector<std::uint32_t> candidates = running_;
    for (std::uint32_t index : candidates)
        if (slots_[index].active && slots_[index].ownerless) Release(slots_[index]);
}

void TweenModule::TakeStartValues(Slot& s) {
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
        const int count = std::max(2, static_cast<int>(std::lround(static_cast<float>(s.shakeVibrato) * s.duration)));
        const Vec3 strength = s.to;
        const float randomness = std::clamp(s.shakeRandomness, 0.0f, 180.0f);
        s.shakePoints.clear();
        Vec3 dir = Random::OnUnitSphere();
        for (int i = 0; i < count - 1; ++i) {
            if (i > 0) dir = Deviate(-dir, randomness);
            const float decay = s.shakeFadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
            s.shakePoints.push_back(dir * strength * decay);
        }
        s.shakePoints.push_back(Vec3(0));
    }
}

void TweenModule::Apply(Slot& s, float f) {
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
            const float n = static_cast<float>(s.shakePoints.size());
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

void TweenModule::Advance(std::uint32_t index, float dt) {
    Slot* s = &slots_[index];
    if (!s->playing) return;
    if (s->createdFrame >= world_.clock().frameCount) return;  // starts in the frame after its creation
    if (s->life && !s->life->alive) {
        Release(*s);  // its target is gone: it stops, no callbacks
        return;
    }
    if (!s->life && !s->ownerless) {
        Release(*s);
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

    const std::uint32_t generation = s->generation;
    for (;;) {
        const bool backward = s->loopType == LoopType::Yoyo && s->completedLoops % 2 == 1;
        if (s->elapsed < s->duration) {
            const float t = s->elapsed / s->duration;
            Apply(*s, Evaluate(s->ease, backward ? 1 - t : t));
            break;
        }
        // The end of a run.
        Apply(*s, s->kind == Kind::Shake ? 1.0f : (backward ? 0.0f : 1.0f));
        ++s->completedLoops;
        if (s->loops >= 0 && s->completedLoops >= s->loops) {
            if (s->onUpdate) {
                s->onUpdate();
                s = Resolve(index, generation);
                if (!s) return;  // killed by its own callback
            }
            Finish(index);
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
    if (s->onUpdate) s->onUpdate();
}

void TweenModule::Kill(std::uint32_t index, bool complete) {
    Slot& s = slots_[index];
    if (!s.active) return;
    const bool targetAlive = !s.life || s.life->alive;
    if (!complete || !targetAlive) {
        Release(s);
        return;
    }
    if (!s.started) TakeStartValues(s);
    const bool endsBackward = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    Apply(s, s.kind == Kind::Shake || !endsBackward ? 1.0f : 0.0f);
    Finish(index);
}

int TweenModule::KillTarget(const void* target, const Life* life, bool complete) {
    int n = 0;
    // A copy of its own: this may run inside a callback while the frame's update iterates.
    const std::vector<std::uint32_t> candidates = running_;
    for (std::uint32_t index : candidates) {
        const Slot& s = slots_[index];
        if (!s.active) continue;
        if ((target && s.target == target) || (life && s.life.get() == life && !target)) {
            Kill(index, complete);
            ++n;
        }
    }
    return n;
}

}  // namespace lf
