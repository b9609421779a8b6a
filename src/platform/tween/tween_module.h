#pragma once
// Runs the tweens of one world after the routines of each frame. Tweens live in a slot table
// (slot_table.h) whose slots are reused and whose handles carry a generation; a shake keeps its
// offsets in a buffer of fixed size, so steady play allocates nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/slot_table.h"
#include "platform/core/world_module.h"
#include "platform/tween/tween.h"

namespace lf {

class World;

class TweenModule : public WorldModule {
public:
    explicit TweenModule(World& world);
    static TweenModule* Get();
    static TweenModule& For(World& world);

    void AfterRoutines(float dt) override;
    void OnSceneUnloading() override;

    int ActiveCount() const;

    enum class Kind { Move, LocalMove, MoveAxis, Rotate, LocalRotate, LookAt, Scale, FadeGraphic, FadeGroup, Shake, Delay, FloatTo, VectorTo };

    // Shakes pass through at most this many offsets (a second of the default vibrato is 10).
    static constexpr int kMaxShakePoints = 64;

    // One tween. Public for the factories in tween.cpp.
    struct State {
        bool playing = true;
        bool started = false;      // start values taken
        bool ownerless = false;    // a Delay without an owner: ends with the scene
        bool unscaled = false;
        Kind kind = Kind::Delay;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Fast;
        AxisConstraint constraint = AxisConstraint::None;
        int axis = 0;              // MoveAxis: 0 x, 1 y, 2 z
        int loops = 1;
        int completedLoops = 0;
        std::int64_t createdFrame = 0;
        float delay = 0;
        float duration = 0;
        float elapsed = 0;         // in the current loop, after the delay
        float delayElapsed = 0;
        std::shared_ptr<Life> life;  // the target's or owner's
        void* target = nullptr;      // Transform*, Graphic* or CanvasGroup*
        Vec3 from{0}, to{0}, change{0}, up{0, 1, 0};
        Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
        // Shake: offsets to pass through, evenly spaced in time, the last one zero.
        std::array<Vec3, kMaxShakePoints> shakePoints;
        int shakePointCount = 0;
        float shakeRandomness = 90;
        int shakeVibrato = 10;
        bool shakeFadeOut = true;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Vec3()> getVector;
        std::function<void(const Vec3&)> setVector;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    TweenHandle Create(Kind kind, void* target, std::shared_ptr<Life> life, float duration);
    // The running tween of a handle; null once it ended (a handle outlives its tween harmlessly).
    State* Resolve(TweenId id) { return tweens_.Find(id); }
    const State* Resolve(TweenId id) const { return tweens_.Find(id); }
    State* Resolve(const TweenHandle& h) { return h.module_ == this ? Resolve(h.id_) : nullptr; }
    void Kill(TweenId id, bool complete);
    int KillTarget(const void* target, const Life* life, bool complete);

private:
    void Advance(TweenId id, float dt);
    void TakeStartValues(State& s);
    void Apply(State& s, float fraction);  // eased fraction of the current loop, 0..1
    void Finish(TweenId id);
    void Release(TweenId id);

    World& world_;
    SlotTable<State, TweenTag> tweens_{"Tween", "tween"};
    std::vector<TweenId> running_;  // in order of creation
    std::vector<TweenId> iterating_;
    // KillTarget's lists of candidates, one per nesting depth (a tween completed by a kill may
    // kill others from its callback), kept so a kill in play allocates nothing.
    std::vector<std::vector<TweenId>> killScratch_;
    size_t killDepth_ = 0;
};

}  // namespace lf
