#pragma once
// Tweens: values that run from where they are to a target over a duration of scaled game time,
// eased (OutQuad unless told otherwise), with optional delay, loops and callbacks.
//
//   Tween::Scale(label.transform(), 3, 0.5f);
//   Tween::Fade(label, 0, 0.5f).OnComplete([&] { ... });
//   Tween::Rotate(t, {0, 540, 0}, 1.05f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetDelay(1);
//
// A tween starts at the first frame after the one that created it and takes its start value
// when its delay is over, so one started at time T with duration D ends in the first frame
// whose game time reaches T + delay + D. A tween dies with its target (or owner): it stops
// without completing and its callbacks are never called.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace lf {

class Graphic;
class CanvasGroup;
class Transform;
class TweenModule;

enum class LoopType { Restart, Yoyo, Incremental };
enum class AxisConstraint { None, X, Y, Z };
// Fast: the shortest way to the target rotation. FastBeyond360: the Euler angles run
// numerically to the target (spins of more than a turn). WorldAxisAdd / LocalAxisAdd: turns by
// the given Euler angles about world or local axes, added to the current rotation.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

struct TweenTag;
using TweenId = Handle<TweenTag>;

// A reference to a running tween; stays valid (and harmless) after the tween ended.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // loops: the number of runs, -1 for endless. Yoyo runs alternate forward and back.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time when true.
    TweenHandle& SetUpdate(bool ignoreTimeScale);
    // After every update of the value.
    TweenHandle& OnUpdate(std::function<void()> fn);
    // Once, when the last loop ends (never for a killed tween).
    TweenHandle& OnComplete(std::function<void()> fn);

    // Stops the tween where it is; with complete, jumps to its end first and calls OnComplete.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds run in the current loop, delay excluded.
    float Elapsed() const;
    int CompletedLoops() const;

private:
    friend class TweenModule;
    TweenHandle(TweenModule* module, TweenId id) : module_(module), id_(id) {}
    TweenModule* module_ = nullptr;
    TweenId id_;
};

// Factories; the tweens run in the current world's TweenModule (added on first use).
class Tween {
public:
    static TweenHandle Move(Transform& t, const Vec3& to, float duration);
    static TweenHandle MoveX(Transform& t, float to, float duration);
    static TweenHandle MoveY(Transform& t, float to, float duration);
    static TweenHandle MoveZ(Transform& t, float to, float duration);
    static TweenHandle LocalMove(Transform& t, const Vec3& to, float duration);
    static TweenHandle Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    // Turns the transform to face a world point. AxisConstraint::Y turns about the vertical
    // axis only (the direction is taken level).
    static TweenHandle LookAt(Transform& t, const Vec3& target, float duration,
                              AxisConstraint constraint = AxisConstraint::None, const Vec3& up = math::Up);
    // Local scale.
    static TweenHandle Scale(Transform& t, const Vec3& to, float duration);
    static TweenHandle Scale(Transform& t, float to, float duration);
    // The alpha of a UI element's colour, or of a canvas group.
    static TweenHandle Fade(Graphic& g, float alpha, float duration);
    static TweenHandle Fade(CanvasGroup& g, float alpha, float duration);
    // Shakes the position around where it starts and ends back there. strength is the largest
    // offset on every axis; vibrato the shakes per second; randomness how far (0..180 degrees)
    // each shake's direction may stray from the reverse of the previous one; fadeOut shrinks
    // the shakes toward the end.
    static TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    // Calls back after `seconds`; with an owner, only while the owner lives. Without one it
    // still ends with the scene.
    static TweenHandle Delay(float seconds, std::function<void()> callback, std::shared_ptr<Life> owner = nullptr);
    // Any value through a getter and a setter, for as long as `owner` lives.
    static TweenHandle To(std::shared_ptr<Life> owner, std::function<float()> getter, std::function<void(float)> setter,
                          float to, float duration);
    static TweenHandle To(std::shared_ptr<Life> owner, std::function<Vec3()> getter,
                          std::function<void(const Vec3&)> setter, const Vec3& to, float duration);

    // Stops every tween of a target (a transform, a graphic, or an owner's life); with complete,
    // jumps them to their ends first. Returns how many were stopped.
    static int Kill(const Transform& target, bool complete = false);
    static int Kill(const Graphic& target, bool complete = false);
    static int Kill(const std::shared_ptr<Life>& owner, bool complete = false);
    // Running tweens in the current world.
    static int ActiveCount();
};

}  // namespace lf

LF_ENUM_NAMES(lf::LoopType, "Restart", "Yoyo", "Incremental")
LF_ENUM_NAMES(lf::AxisConstraint, "None", "X", "Y", "Z")
LF_ENUM_NAMES(lf::RotateMode, "Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd")
