/*
 * Moves bones by running a state machine over clips. Awake sizes the per-bone and per-parameter
 * buffers from the controller and ends in Rebind, which finds the bones and enters the default
 * state. Step is the one path through a frame: transitions, clock, events, then WritePose. Events
 * call into other components, which may restart or switch off the animator halfway, so FireEvents
 * and CallEvent check epoch_ and the enabled state before going on. Without a controller,
 * controller_ stays null, and Rebind and Step return at once.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/anim_module.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace lf {

LF_REGISTER_COMPONENT(Animator)

void Animator::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("controller", controller);
    r.Field("speed", speed);
    r.State("state", stateName_);
    r.State("stateTime", time_);
}

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() {
    World* world = gameObject().GetWorld();
    if (!world) return;
    module_ = &AnimModule::For(*world);
    if (controller.empty()) {
        Log::Error("Animator on \"" + gameObject().name + "\": no controller set");
        return;
    }
    Result<const AnimatorController*> found = module_->Controller(controller);
    if (!found) {
        Log::Error("Animator on \"" + gameObject().name + "\": " + found.Message());
        return;
    }
    controller_ = *found;
    const size_t n = controller_->bones.size();
    bones_.assign(n, Ref<Transform>());
    bind_.assign(n, LocalPose{});
    rest_.assign(n, LocalPose{});
    pose_.assign(n, LocalPose{});
    poseA_.assign(n, BoneOffset{});
    poseB_.assign(n, BoneOffset{});
    // Each track needs two hints, one for turns and one for shifts, and the buffers are sized for
    // the clip with the most tracks: 12 tracks make 24 entries. Sample ignores hints altogether
    // when there are too few for its clip.
    size_t tracks = 0;
    for (const AnimationClip& clip : controller_->clips) tracks = std::max(tracks, clip.tracks.size());
    hintsA_.assign(2 * tracks, 0);
    hintsB_.assign(2 * tracks, 0);
    params_.assign(controller_->parameters.size(), false);
    for (size_t i = 0; i < params_.size(); ++i) params_[i] = controller_->parameters[i].defaultValue;
    receivers_.reserve(controller_->eventMethods.size() * 2);
    Rebind();
}

void Animator::OnEnable() {
    if (module_) module_->Register(*this);
    // Back from being switched off: the body follows the bones from now on.
    if (enabledBefore_) Step(0, false);
    // Set after the test above, so the first enabling writes no pose and leaves that to the first
    // animation phase.
    enabledBefore_ = true;
}

void Animator::OnDisable() {
    if (module_) module_->Unregister(*this);
}

void Animator::OnDestroy() {
    // OnDisable may have removed it already; Unregister ignores an animator it does not hold.
    if (module_) module_->Unregister(*this);
}

// ---------------------------------------------------------------- parameters

bool Animator::Warned(std::string_view key) const {
    // Asking also marks the key, so a caller that gets false must log right away. Parameters,
    // bones, states and events share this list: a bone and a state spelled alike give one warning
    // between them.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return true;
    warned_.emplace_back(key);
    return false;
}

void Animator::Warn(std::string_view what) const {
    Log::Warning("Animator on \"" + gameObject().name + "\": " + std::string(what));
}

// Gives an index only when both name and type match, and -1 otherwise. The setters then do nothing
// and the getters answer false.
int Animator::Param(std::string_view name, AnimParamType type) const {
    if (!controller_) return -1;
    const int i = controller_->ParamIndex(name);
    if (i < 0) {
        if (!Warned(name)) Warn("no parameter \"" + std::string(name) + "\" in " + controller);
        return -1;
    }
    if (controller_->parameters[static_cast<size_t>(i)].type != type) {
        if (!Warned(name))
            Warn("\"" + std::string(name) + "\" is " + (type == AnimParamType::Bool ? "a trigger" : "a boolean") + ", not " +
                 (type == AnimParamType::Bool ? "a boolean" : "a trigger"));
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Param(name, AnimParamType::Trigger); i >= 0) params_[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Param(name, AnimParamType::Trigger); i >= 0) params_[static_cast<size_t>(i)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Param(name, AnimParamType::Trigger);
    return i >= 0 && params_[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Param(name, AnimParamType::Bool); i >= 0) params_[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Param(name, AnimParamType::Bool);
    return i >= 0 && params_[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------- binding and playing

void Animator::Rebind() {
    if (!controller_) return;
    // A bone that is already held keeps its first bind pose: by now it stands in an animated pose,
    // and taking that as the bind pose would apply the clip's offset twice. A slot that was empty
    // takes the bone's pose as it is now.
    for (size_t i = 0; i < controller_->bones.size(); ++i) {
        const std::string& path = controller_->bones[i].path;
        Transform* bone = transform().Find(path);
        if (!bone) {
            // Silent when the slot still holds a bone from an earlier binding. The slot is cleared
            // either way, and WritePose skips it.
            if (!bones_[i] && !Warned(path)) Warn("no bone \"" + path + "\" under it (" + controller + ")");
            bones_[i] = nullptr;
            continue;
        }
        // The bind pose is the bone's pose the first time it is found: the creation pose.
        if (!bindTaken_ || !bones_[i]) bind_[i] = {bone->LocalPosition(), bone->LocalRotation()};
        bones_[i] = bone;
    }
    bindTaken_ = true;
    TakeRestPoses();
    heldState_ = -1;  // new bones, or new bind poses: the pose is worked out again
    for (size_t i = 0; i < params_.size(); ++i)
        if (controller_->parameters[i].type == AnimParamType::Trigger) params_[i] = false;
    // No component count equals this value, so the next event looks its receivers up again.
    receiversFor_ = static_cast<size_t>(-1);
    ++epoch_;
    Enter(controller_->defaultState, 0);
}

bool Animator::Play(std::string_view state) {
    const int s = controller_ ? controller_->StateIndex(state) : -1;
    if (s < 0) {
        if (!Warned(state)) Warn("no state \"" + std::string(state) + "\" to play");
        return false;
    }
    ++epoch_;
    Enter(s, 0);
    return true;
}

void Animator::Enter(int state, float fade) {
    if (fade > 0 && state_ >= 0) {
        fromState_ = state_;
        fromTime_ = time_;
        fade_ = fade;
        fadeElapsed_ = 0;
        // hintsB_ now holds positions from another clip. That does no harm, as SampleKeys clamps a
        // hint and starts from the first key when it lies past the time sought.
        hintsA_.swap(hintsB_);  // the clip faded out goes on from where it was
    } else {
        fromState_ = -1;
    }
    state_ = state;
    time_ = 0;
    fresh_ = true;
    stateName_ = controller_->states[static_cast<size_t>(state)].name;
}

void Animator::Update(float seconds) {
    if (!IsActiveAndEnabled()) return;  // switched off: the bones are not ours
    // Zero or negative seconds only rewrite the pose.
    Step(seconds, seconds > 0);
}

void Animator::Animate(float dt) {
    if (IsActiveAndEnabled()) Step(dt, true);
}

void Animator::Step(float dt, bool advance) {
    if (!controller_ || state_ < 0) return;
    if (advance) {
        // Transitions are tried before the clock moves, so an exit time passed in this frame takes
        // effect in the next. With exit time 0.9 in a 1 s clip, a step from 0.89 to 0.91 still
        // fires the events up to 0.91, and the following frame leaves the state.
        if (fromState_ < 0) TryTransitions();
        // A fade begun just above already counts this frame: with a fade of 0.25 s and dt 0.125
        // the new state has weight 0.5 at once, and the second frame ends the fade. The fade runs
        // on plain frame time, while both clip clocks are scaled by the speeds.
        if (fromState_ >= 0) {
            fromTime_ += static_cast<double>(dt) * speed * controller_->states[static_cast<size_t>(fromState_)].speed;
            fadeElapsed_ += dt;
            if (fadeElapsed_ >= fade_) fromState_ = -1;
        }
        // time_ grows past the clip's length without being wrapped. FireEvents counts the rounds
        // of a loop from it, and LocalTime wraps it only for sampling.
        const double from = time_;
        time_ += static_cast<double>(dt) * speed * controller_->states[static_cast<size_t>(state_)].speed;
        const bool inclusive = fresh_;
        fresh_ = false;
        // After a handler that restarted the animator, the new state's pose is still written in
        // this frame. After one that switched it off, the bones are left alone.
        if (!FireEvents(state_, from, time_, inclusive) && !IsActiveAndEnabled()) return;
    }
    WritePose();
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions)
        if (params_[static_cast<size_t>(c.param)] != c.value) return false;
    // Measured in clip lengths since the state began and not wrapped, so in a looping clip an exit
    // time of 2.5 means halfway through the third round.
    if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
    return true;
}

bool Animator::TryTransitions() {
    for (const AnimTransition& t : controller_->transitions) {
        // Without the test on t.to, a boolean that stays true would restart the running state
        // again and again through its any-state transition.
        if (t.from == AnimTransition::kAnyState ? t.to == state_ : t.from != state_) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are used up only once everything holds, so one that is waiting for an exit time
        // is not lost.
        for (const AnimCondition& c : t.conditions)
            if (controller_->parameters[static_cast<size_t>(c.param)].type == AnimParamType::Trigger)
                params_[static_cast<size_t>(c.param)] = false;
        Enter(t.to, t.fade);
        return true;
    }
    return false;
}

double Animator::NormalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    return time_ / controller_->ClipOf(state_).length;
}

std::string_view Animator::CurrentState() const { return stateName_; }

std::string_view Animator::PreviousState() const {
    return fromState_ >= 0 ? std::string_view(controller_->states[static_cast<size_t>(fromState_)].name) : std::string_view();
}

Transform* Animator::Bone(size_t i) const { return i < bones_.size() ? bones_[i].Get() : nullptr; }

// ---------------------------------------------------------------- events

bool Animator::FireEvents(int state, double from, double to, bool fromInclusive) {
    const AnimationClip& clip = controller_->ClipOf(state);
    // Time that runs backwards, as under a negative speed, fires nothing.
    if (clip.events.empty() || to < from) return true;
    const std::uint32_t epoch = epoch_;
    const double length = clip.length;
    // The rounds of the loop this step touches. A looping 2 s clip going from 1.9 to 4.1 touches
    // rounds 0 to 2, so an event at 0 fires for times 2 and 4. A one-shot clip has round 0 alone,
    // and its events do not repeat.
    const long first = clip.loop ? static_cast<long>(std::floor(from / length)) : 0;
    const long last = clip.loop ? static_cast<long>(std::floor(to / length)) : 0;
    for (long k = first; k <= last; ++k) {
        for (const ClipEvent& e : clip.events) {
            const double at = static_cast<double>(k) * length + e.time;
            // A step that ends exactly on an event fires it, and the next step, which starts
            // there, leaves it out.
            if (at > to || at < from || (at == from && !fromInclusive)) continue;
            if (!CallEvent(e.method) || epoch != epoch_) return false;
        }
    }
    return true;
}

void Animator::BindReceivers() {
    receivers_.clear();
    const auto& components = gameObject().Components();
    // Looks the methods up by name once and keeps the matches in component order, so firing only
    // compares indices.
    for (size_t m = 0; m < controller_->eventMethods.size(); ++m)
        for (const auto& c : components) {
            if (!c->Alive() || c.get() == this) continue;
            if (MethodPtr method = c->FindMethod(controller_->eventMethods[m])) receivers_.push_back({c.get(), method, static_cast<int>(m)});
        }
    receiversFor_ = components.size();
}

bool Animator::CallEvent(int method) {
    if (receiversFor_ != gameObject().Components().size()) BindReceivers();
    const std::uint32_t epoch = epoch_;
    bool heard = false;
    const size_t n = receivers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (receivers_[i].event != method) continue;
        Component* c = receivers_[i].component.Get();
        // A receiver that is gone or disabled does not count as an answer; if no other hears the
        // event, it is logged below.
        if (!c || !c->IsActiveAndEnabled()) continue;
        heard = true;
        (c->*receivers_[i].method)();
        if (!IsActiveAndEnabled() || epoch != epoch_) return false;
    }
    const std::string& name = controller_->eventMethods[static_cast<size_t>(method)];
    if (!heard && !Warned(name)) Warn("event \"" + name + "\" of " + controller + " has no receiver");
    return true;
}

// ---------------------------------------------------------------- pose

namespace {

// A zero offset, bit for bit (a bone its clip does not key, or keys to no turn and no shift).
bool AnimIsZeroOffset(const BoneOffset& o) {
    // Comparing bits sets -0 apart from +0, so an offset with a negative zero goes through the
    // full calculation.
    static const BoneOffset zero{};
    return std::memcmp(&o.rotation, &zero.rotation, sizeof(Quat)) == 0 && std::memcmp(&o.position, &zero.position, sizeof(Vec3)) == 0;
}

// A bone's local pose: its bind pose turned by the offset about the pivot (which stays put in
// the parent), then shifted in the parent.
void AnimPoseOf(const Vec3& bindPosition, const Quat& bindRotation, const Vec3& pivot, const BoneOffset& o, Vec3& position, Quat& rotation) {
    // The middle term moves the bone so that its pivot stays put. With an identity bind pose at
    // the origin, a pivot of (0, 1, 0) and a turn of 90 degrees about Z, the turned pivot is (-1,
    // 0, 0), so the bone moves by (1, 1, 0) and the pivot lands on (0, 1, 0) again.
    position = bindPosition + bindRotation * (pivot - o.rotation * pivot) + o.position;
    rotation = bindRotation * o.rotation;
}

}  // namespace

void Animator::TakeRestPoses() {
    // Goes through AnimPoseOf instead of copying bind_, so the shortcut in WorkOutPose gives just
    // what the full calculation would.
    for (size_t i = 0; i < bind_.size(); ++i)
        AnimPoseOf(bind_[i].position, bind_[i].rotation, controller_->bones[i].pivot, BoneOffset{}, rest_[i].position, rest_[i].rotation);
}

void Animator::WritePose() {
    const AnimationClip& clip = controller_->ClipOf(state_);
    const float t = clip.LocalTime(time_);
    // The same clip at the same time (one held at its end, a frame that moved no time) is last
    // frame's pose again: nothing to work out, and only bones something else moved are written.
    if (fromState_ >= 0 || heldState_ != state_ || heldTime_ != t) {
        WorkOutPose(clip, t);
        // A blended pose must not count as held. With -1 the first frame after a fade works the
        // pose out again, even if the clip time has not moved.
        heldState_ = fromState_ >= 0 ? -1 : state_;
        heldTime_ = t;
    }
    for (size_t i = 0; i < bones_.size(); ++i)
        if (Transform* bone = bones_[i].Get()) bone->SetLocalPositionAndRotation(pose_[i].position, pose_[i].rotation);
}

void Animator::WorkOutPose(const AnimationClip& clip, float t) {
    // Sample leaves bones without a track untouched, so without this they would keep the offsets
    // of an earlier clip.
    std::fill(poseB_.begin(), poseB_.end(), BoneOffset{});
    clip.Sample(t, poseB_, hintsB_);
    float weight = 1;
    if (fromState_ >= 0) {
        std::fill(poseA_.begin(), poseA_.end(), BoneOffset{});
        const AnimationClip& from = controller_->ClipOf(fromState_);
        from.Sample(from.LocalTime(fromTime_), poseA_, hintsA_);
        weight = fade_ > 0 ? std::clamp(fadeElapsed_ / fade_, 0.0f, 1.0f) : 1.0f;
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (!bones_[i]) continue;
        BoneOffset o = poseB_[i];
        // Offsets are blended before the bind pose is applied, so a bone that only one of the two
        // clips keys fades from or to its bind pose.
        if (weight < 1) {
            o.rotation = glm::slerp(poseA_[i].rotation, o.rotation, weight);
            o.position = math::Lerp(poseA_[i].position, o.position, weight);
        }
        // A bone at rest needs no working out.
        if (AnimIsZeroOffset(o)) pose_[i] = rest_[i];
        else AnimPoseOf(bind_[i].position, bind_[i].rotation, controller_->bones[i].pivot, o, pose_[i].position, pose_[i].rotation);
    }
}

}  // namespace lf
