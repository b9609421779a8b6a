#pragma once
// Animator: plays an AnimatorController (assets/animation/NAME.json, docs/animation.md) on the
// bones under its object, once per frame in the frame's animation phase (after the tweens,
// before LateUpdate), and calls methods by name when a clip passes its events.
//
// Parameters. SetTrigger(name) sets a trigger that stays set until a transition that needs it
// fires (it is then used up) or ResetTrigger(name) clears it. SetBool / GetBool read and write
// the booleans. An unknown name, or a trigger named as a boolean (or the reverse), is logged
// once and otherwise ignored.
//
// States and transitions. Each frame, first the transitions are tried (those from any state,
// which never lead back into the state they leave, then those of the current state, in file
// order; the first whose conditions all hold and whose exit time has been reached fires), then
// time advances by the frame time × the state's speed × `speed`, the events passed fire, and the
// pose is written. A transition with a fade cross-fades the two poses over its fade time; no
// other transition is tried until the fade has ended. A state that is left fires no more events:
// an event that must always fire (the end of a throw) lies at or before the exit time.
// A clip that loops wraps round; one that does not holds its last pose.
//
// Events. A clip event calls the method of that name registered with Reflector::Method (as
// delayed calls do) on every enabled component of the animator's object, in component order;
// an event that nobody answers is logged once. Events fire in time order, several in one frame
// if the frame passed several. A handler may set parameters (they count from the next frame),
// disable or destroy the animator or its object (nothing further fires), or Rebind it.
//
// Rebind() finds the bones again and starts over: the default state at its beginning, every
// trigger cleared; booleans keep their values. It moves no bone by itself.
// Update(seconds) runs the animator at once by that much time; Update(0) writes the current pose
// at once without moving time, firing events or taking transitions.
// Disabled (SetEnabled(false), or its object inactive) it writes nothing: the bones are left to
// whatever moves them (a limp body's physics). Enabled again, it writes its pose at once, so the
// body follows the bones from that moment.
//
// Poses. Every bone of the controller's skeleton gets its bind pose (its local pose when the
// animator awoke) turned about the bone's pivot and shifted by the clip's offset; a clip that does
// not key a bone leaves it in its bind pose.
//
// Steady frames allocate nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace lf {

class AnimModule;

class Animator : public Component {
    LF_COMPONENT(Animator, Component)
public:
    // The controller's name: assets/animation/<controller>.json.
    std::string controller;
    // Playback rate of every state.
    float speed = 1;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // True while the trigger is set and not yet used up.
    bool IsTriggerSet(std::string_view name) const;

    void Rebind();
    using Component::Update;
    void Update(float seconds);
    // Jumps to a state at its beginning, with no fade (tools, tests, poses for screenshots).
    bool Play(std::string_view state);

    // What it plays: the current state (the one faded into, during a fade), its time in seconds
    // of clip time since it began, and that time in clip lengths.
    std::string_view CurrentState() const;
    double StateTime() const { return time_; }
    double NormalizedTime() const;
    bool IsInTransition() const { return fromState_ >= 0; }
    std::string_view PreviousState() const;  // the state faded out of, during a fade
    const AnimatorController* Controller() const { return controller_; }
    // The bound bone of skeleton entry `i`, or null.
    Transform* Bone(size_t i) const;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine internal: the animation phase, called by AnimModule.
    void Animate(float dt);

private:
    struct Receiver {
        Ref<Component> component;
        MethodPtr method = nullptr;
        int event = -1;
    };
    struct LocalPose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    void Step(float dt, bool advance);
    bool TryTransitions();
    bool ConditionsHold(const AnimTransition& t) const;
    void Enter(int state, float fade);
    // Fires the events of `state` whose times lie in (from, to] of state time (from 0
    // inclusive when the state has just begun). False when a handler stopped the animator.
    bool FireEvents(int state, double from, double to, bool fromInclusive);
    bool CallEvent(int method);
    void BindReceivers();
    void WritePose();
    void WorkOutPose(const AnimationClip& clip, float t);
    void TakeRestPoses();
    int Param(std::string_view name, AnimParamType type) const;
    // True when `key` (a parameter, bone, state or event name) was warned about before.
    bool Warned(std::string_view key) const;
    void Warn(std::string_view what) const;

    const AnimatorController* controller_ = nullptr;
    std::vector<Ref<Transform>> bones_;
    std::vector<LocalPose> bind_;
    std::vector<LocalPose> rest_;  // each bone's pose under a zero offset: its bind pose turned by nothing
    std::vector<LocalPose> pose_;  // each bone's pose as last worked out (its rotation not yet normalised)
    int heldState_ = -1;           // the state and clip time pose_ was worked out for, without a fade
    float heldTime_ = 0;
    bool bindTaken_ = false;
    bool enabledBefore_ = false;
    std::vector<bool> params_;
    int state_ = -1;
    double time_ = 0;
    bool fresh_ = true;  // the state has just begun: an event at its time 0 is still to fire
    int fromState_ = -1;
    double fromTime_ = 0;
    float fade_ = 0;
    float fadeElapsed_ = 0;
    std::uint32_t epoch_ = 0;  // counts restarts (Rebind, Play), so handlers that restart stop the firing
    std::vector<BoneOffset> poseA_, poseB_;
    // Where each track of the faded-out (A) and the current (B) clip found its keys last frame.
    std::vector<std::uint32_t> hintsA_, hintsB_;
    std::vector<Receiver> receivers_;
    size_t receiversFor_ = static_cast<size_t>(-1);  // the object's component count they were found for
    std::string stateName_;
    mutable std::vector<std::string> warned_;
    AnimModule* module_ = nullptr;
};

}  // namespace lf
