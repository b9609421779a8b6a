#pragma once
// An animation state machine as data: the skeleton it moves (bone paths under the animated
// object, each with the pivot its turns are about), its parameters (triggers and booleans),
// its states (a clip and a speed each) and the transitions between them (conditions, exit
// time, cross-fade). Read from assets/animation/NAME.json (docs/animation.md); shared by every
// Animator that names it.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/result.h"

namespace lf {

struct SkeletonBone {
    std::string path;  // from the animated object, "Hip/Spine"
    Vec3 pivot{0};     // in the bone's own space: the point its turns are about (its joint)
};

enum class AnimParamType { Trigger, Bool };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    bool defaultValue = false;
};

struct AnimCondition {
    int param = -1;
    bool value = true;  // a trigger is always "is set"
};

struct AnimState {
    std::string name;
    int clip = -1;
    float speed = 1;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state, or any state but the target itself
    int to = -1;
    std::vector<AnimCondition> conditions;  // all must hold; the triggers among them are used up
    bool hasExitTime = false;
    float exitTime = 1;  // in lengths of the source state's clip
    float fade = 0;      // cross-fade, seconds
};

struct AnimatorController {
    std::string name;
    std::vector<SkeletonBone> bones;
    std::vector<AnimParam> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones first, then in file order
    std::vector<std::string> eventMethods;    // the method names the clips' events call
    int defaultState = 0;

    int ParamIndex(std::string_view n) const;
    int StateIndex(std::string_view n) const;
    const AnimationClip& ClipOf(int state) const { return clips[static_cast<size_t>(states[static_cast<size_t>(state)].clip)]; }
};

// Reads assets/animation/<name>.json and the clips it names (assets/animation/<clip>.json).
// A failure names the file and the field; `out` is left as it was.
Result<> LoadAnimatorController(const std::filesystem::path& animationDir, std::string_view name, AnimatorController& out);
// The same from parsed JSON, with clips read through `clips` (tests give clips inline).
// A clip's JSON and where it came from (for messages).
struct ClipFile {
    std::string where;
    nlohmann::json doc;
};
struct ClipSource {
    virtual ~ClipSource() = default;
    // A failure's `what` says why the clip cannot be had; the reader names the state that wants it.
    virtual Result<ClipFile> Read(std::string_view clip) const = 0;
};
Result<> ParseAnimatorController(std::string_view where, const nlohmann::json& doc, const ClipSource& clips, AnimatorController& out);

}  // namespace lf
