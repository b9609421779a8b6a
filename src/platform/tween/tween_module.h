#pragma once
// Runs the tweens of one world after the routines of each frame. Tweens live in a pool of
// slots reused by generation, so steady play allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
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

    // One tween. Public for the factories in tween.cpp.
    struct Slot {
        std::uint32_t generation = 0;
        bool active = false;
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
        std::vector<Vec3> shakePoints;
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
    Slot* Resolve(std::uint32_t index, std::uint32_t generation);
    Slot* Resolve(const TweenHandle& h) { return h.module_ == this ? Resolve(h.index_, h.generation_) : nullptr; }
    const Slot* Resolve(std::uint32_t index, std::uint32_t generation) const;
    void Kill(std::uint32_t index, bool complete);
    int KillTarget(const void* target, const Life* life, bool complete);

private:
    void Advance(std::uint32_t index, float dt);
    void TakeStartValues(Slot& s);
    void Apply(Slot& s, float fraction);  // eased fraction of the current loop, 0..1
    void Finish(std::uint32_t index);
    void Release(Slot& s);

    World& world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> running_;  // indices, in order of creation
    std::vector<std::uint32_t> iterating_;
};

}  // namespace lf
