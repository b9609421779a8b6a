// Reading controllers and clips: every fault names the file and the field, and nothing of a
// faulty file is kept.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/anim/animator_controller.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_builder.h"

namespace lf {

using nlohmann::json;

// Compares names exactly, one by one, and gives -1 when none matches. AnimParseCondition turns
// that -1 into a message, so it is not stored as an index.
int AnimatorController::ParamIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// The -1 for an unknown name has the same value as AnimTransition::kAnyState. A caller resolving a
// source state must therefore look at the text as well as the number.
int AnimatorController::StateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Where a reader is: the file and the field, for messages.
struct AnimReadSpot {
    std::string file;
    // Empty at the root of a file; otherwise a path such as "states.Run.speed".
    std::string field;
    DataError Say(std::string what) const { return Failure(file, "", field, std::move(what)); }
    // The root adds no leading dot: At("states").At("Run") gives "states.Run".
    AnimReadSpot At(const std::string& sub) const { return {file, field.empty() ? sub : field + "." + sub}; }
    // Counts from 0 as the JSON list does, so "transitions[2]" is the third entry.
    AnimReadSpot Item(size_t i) const { return {file, field + "[" + std::to_string(i) + "]"}; }
};

// Refuses the first key that is not in the list, so a misspelt optional key is reported instead of
// quietly leaving a default. The caller checks that `j` is an object first, since items() on a
// list would hand out positions as keys.
Result<> AnimOnlyKeys(const json& j, std::initializer_list<const char*> keys, const AnimReadSpot& at) {
    for (const auto& [k, v] : j.items())
        if (std::find_if(keys.begin(), keys.end(), [&k = k](const char* key) { return k == key; }) == keys.end()) {
            std::string known;
            for (const char* key : keys) known += std::string(known.empty() ? "" : ", ") + key;
            return at.Say("unknown key \"" + k + "\" (known: " + known + ")");
        }
    return {};
}

// Takes whole numbers as well as fractions and writes `out` only on success, so a default already
// there survives a failure.
Result<> AnimNumber(const json& j, const AnimReadSpot& at, float& out) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) return at.Say("expected a number, got " + j.dump());
    out = j.get<float>();
    return {};
}

// Zero passes. A negative value has already been written to `out` when the failure is returned, so
// the caller must give up on the object it was filling.
Result<> AnimNonNegative(const json& j, const AnimReadSpot& at, float& out) {
    if (auto read = AnimNumber(j, at, out); !read) return read;
    if (out < 0) return at.Say("must not be negative");
    return {};
}

// Reads the parts straight into `out`; a fault in the second is reported as "pivot[1]" with the
// first already written.
Result<> AnimVector(const json& j, const AnimReadSpot& at, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return at.Say("expected [x, y, z], got " + j.dump());
    for (int i = 0; i < 3; ++i)
        if (auto read = AnimNumber(j[static_cast<size_t>(i)], at.Item(static_cast<size_t>(i)), out[i]); !read) return read;
    return {};
}

// An empty string is refused too. AnimParseCondition relies on this when it looks at the first
// character.
Result<> AnimString(const json& j, const AnimReadSpot& at, std::string& out) {
    if (!j.is_string() || j.get<std::string>().empty()) return at.Say("expected a name, got " + j.dump());
    out = j.get<std::string>();
    return {};
}

// The clip's length and loop flag must be set before this is called, because the keys are checked
// against both. `out` must come in empty, since each key is compared with the last one stored
// there.
Result<> AnimKeys(const json& j, const AnimReadSpot& at, const AnimationClip& clip, std::vector<ClipKey>& out) {
    if (!j.is_array() || j.empty()) return at.Say("expected a list of [time, [x, y, z]] keys, got " + j.dump());
    for (size_t i = 0; i < j.size(); ++i) {
        const AnimReadSpot spot = at.Item(i);
        if (!j[i].is_array() || j[i].size() != 2) return spot.Say("expected [time, [x, y, z]], got " + j[i].dump());
        ClipKey key;
        if (auto read = AnimNumber(j[i][0], spot, key.time); !read) return read;
        if (auto read = AnimVector(j[i][1], spot, key.value); !read) return read;
        // Both ends count as inside: a clip of length 2 takes keys at 0 and at 2.
        if (key.time < 0 || key.time > clip.length)
            return spot.Say("time " + j[i][0].dump() + " lies outside the clip (0 to its length)");
        // Equal times are refused as well, so keys at 0, 0.5 and 0.5 fail at the third. The stored
        // list is thus strictly increasing without any sorting.
        if (!out.empty() && key.time <= out.back().time)
            return spot.Say("times must increase (" + j[i][0].dump() + " after " + std::to_string(out.back().time) + ")");
        out.push_back(key);
    }
    // A clip that does not loop keeps its keys as given: they may begin after 0 and stop before
    // the end.
    if (clip.loop) {
        // A loop goes round: it starts at 0 and ends where it started.
        if (out.front().time != 0) return at.Say("a looping clip's keys start at time 0");
        // Closes the round with a copy of the first value. With length 1 and keys at 0 and 0.6, a
        // third key is added at 1; a single key at 0 becomes two equal ones. A last key already at
        // the length stays as written.
        if (out.back().time < clip.length) out.push_back({clip.length, out.front().value});
    }
    return {};
}

// Gives each method name one index, adding it on first sight. The table belongs to the controller,
// so two clips that call the same method share its index, and appending leaves the indices already
// handed out unchanged.
int AnimMethodIndex(AnimatorController& c, const std::string& method) {
    for (size_t i = 0; i < c.eventMethods.size(); ++i)
        if (c.eventMethods[i] == method) return static_cast<int>(i);
    c.eventMethods.push_back(method);
    return static_cast<int>(c.eventMethods.size() - 1);
}

// Needs the controller's bones to be complete, since tracks are matched against them, and adds to
// its method names. On failure the clip may be half filled and names may have been added, so the
// caller has to drop both. The clip's name is set by the caller.
Result<> AnimParseClip(const std::string& where, const json& j, AnimatorController& c, AnimationClip& clip) {
    const AnimReadSpot root{where, ""};
    if (!j.is_object()) return root.Say("not a JSON object");
    if (auto read = AnimOnlyKeys(j, {"length", "loop", "bones", "events"}, root); !read) return read;
    if (!j.contains("length")) return root.Say("length: missing");
    // Length comes first because every key and event time below is checked against it.
    if (auto read = AnimNumber(j["length"], root.At("length"), clip.length); !read) return read;
    if (clip.length <= 0) return root.At("length").Say("must be more than 0");
    // Read before the bones, since AnimKeys treats the keys of a looping clip differently.
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return root.At("loop").Say("expected true or false, got " + j["loop"].dump());
        clip.loop = j["loop"].get<bool>();
    }
    if (j.contains("bones")) {
        const json& bones = j["bones"];
        if (!bones.is_object()) return root.At("bones").Say("expected an object of bone paths");
        for (const auto& [path, track] : bones.items()) {
            const AnimReadSpot spot = root.At("bones").At(path);
            // The whole path must match: "Spine" does not find a bone listed as "Hip/Spine".
            auto bone = std::find_if(c.bones.begin(), c.bones.end(), [&path = path](const SkeletonBone& b) { return b.path == path; });
            if (bone == c.bones.end()) return spot.Say("not a bone of the controller's skeleton");
            if (!track.is_object()) return spot.Say("expected {\"rotation\": [...], \"position\": [...]}");
            if (auto read = AnimOnlyKeys(track, {"rotation", "position"}, spot); !read) return read;
            ClipTrack t;
            // Stored as a position in the controller's bone list, so that list must not be
            // reordered once clips have been read.
            t.bone = static_cast<int>(bone - c.bones.begin());
            // Each channel is optional. One that is left out stays an empty key list in the track.
            if (track.contains("rotation"))
                if (auto read = AnimKeys(track["rotation"], spot.At("rotation"), clip, t.rotation); !read) return read;
            if (track.contains("position"))
                if (auto read = AnimKeys(track["position"], spot.At("position"), clip, t.position); !read) return read;
            clip.tracks.push_back(std::move(t));
        }
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) return root.At("events").Say("expected a list of {\"time\": t, \"method\": \"Name\"}");
        for (size_t i = 0; i < events.size(); ++i) {
            const AnimReadSpot spot = root.At("events").Item(i);
            const json& e = events[i];
            if (!e.is_object() || !e.contains("time") || !e.contains("method"))
                return spot.Say("expected {\"time\": t, \"method\": \"Name\"}, got " + e.dump());
            if (auto read = AnimOnlyKeys(e, {"time", "method"}, spot); !read) return read;
            ClipEvent ev;
            std::string method;
            if (auto read = AnimNumber(e["time"], spot.At("time"), ev.time); !read) return read;
            if (auto read = AnimString(e["method"], spot.At("method"), method); !read) return read;
            if (ev.time < 0 || ev.time > clip.length) return spot.At("time").Say("lies outside the clip (0 to its length)");
            // Only the index goes into the event; the name itself is kept once in eventMethods.
            ev.method = AnimMethodIndex(c, method);
            clip.events.push_back(ev);
        }
        // Events may be listed in any order. Those at the same time keep their file order: A at
        // 0.5, B at 0.2, C at 0.5 become B, A, C.
        std::stable_sort(clip.events.begin(), clip.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // Comes last, when the tracks are complete and the events are in time order.
    clip.Prepare();
    return {};
}

// Turns "Grounded" into that parameter with value true, and "!Grounded" into the same parameter
// with value false. The parameters must have been read before.
Result<> AnimParseCondition(const json& j, const AnimReadSpot& at, const AnimatorController& c, AnimCondition& out) {
    std::string text;
    if (auto read = AnimString(j, at, text); !read) return read;
    const bool negated = text[0] == '!';
    const std::string name = negated ? text.substr(1) : text;
    out.param = c.ParamIndex(name);
    if (out.param < 0) return at.Say("no parameter \"" + name + "\"");
    // Only booleans can be asked to be false; a trigger condition always carries value true.
    if (negated && c.parameters[static_cast<size_t>(out.param)].type == AnimParamType::Trigger)
        return at.Say("\"" + text + "\": a trigger cannot be negated");
    out.value = !negated;
    return {};
}

}  // namespace

// Fills a local controller in dependency order: bones, parameters, states with their clips,
// default state, transitions. Each step turns names into indices of lists finished earlier, so the
// steps cannot be swapped freely.
Result<> ParseAnimatorController(std::string_view whereView, const json& j, const ClipSource& clips, AnimatorController& out) {
    AnimatorController c;
    const AnimReadSpot root{std::string(whereView), ""};
    if (!j.is_object()) return root.Say("not a JSON object");
    if (auto read = AnimOnlyKeys(j, {"skeleton", "parameters", "states", "defaultState", "transitions"}, root); !read)
        return read;
    // Parameters and transitions may be left out; their lists then stay empty.
    for (const char* key : {"skeleton", "states", "defaultState"})
        if (!j.contains(key)) return root.At(key).Say("missing");

    const json& skeleton = j["skeleton"];
    if (!skeleton.is_object() || skeleton.empty())
        return root.At("skeleton").Say("expected an object of bone paths, each {\"pivot\": [x, y, z]} or {}");
    // nlohmann::json keeps object keys sorted, so bones, parameters and states get their indices
    // in name order, not file order. Transitions are a list and do keep theirs.
    for (const auto& [path, bone] : skeleton.items()) {
        const AnimReadSpot spot = root.At("skeleton").At(path);
        SkeletonBone b{path, Vec3(0)};
        if (!bone.is_object()) return spot.Say("expected {\"pivot\": [x, y, z]} or {}");
        if (auto read = AnimOnlyKeys(bone, {"pivot"}, spot); !read) return read;
        if (bone.contains("pivot"))
            if (auto read = AnimVector(bone["pivot"], spot.At("pivot"), b.pivot); !read) return read;
        c.bones.push_back(std::move(b));
    }

    if (j.contains("parameters")) {
        const json& params = j["parameters"];
        if (!params.is_object())
            return root.At("parameters").Say("expected an object of names, each \"trigger\", \"bool\", true or false");
        for (const auto& [name, type] : params.items()) {
            AnimParam p{name};
            // Comparing a JSON value with text is simply false for other types, so no type check
            // is needed first. "bool" and false both give a boolean that starts false, and true
            // gives one that starts true.
            if (type == "trigger") p.type = AnimParamType::Trigger;
            else if (type == "bool" || type.is_boolean()) p.defaultValue = type.is_boolean() && type.get<bool>();
            else return root.At("parameters").At(name).Say("expected \"trigger\", \"bool\", true or false, got " + type.dump());
            c.parameters.push_back(std::move(p));
        }
    }

    const json& states = j["states"];
    if (!states.is_object() || states.empty())
        return root.At("states").Say("expected an object of state names, each {\"clip\": \"name\", \"speed\": 1}");
    for (const auto& [name, state] : states.items()) {
        const AnimReadSpot spot = root.At("states").At(name);
        if (!state.is_object()) return spot.Say("expected {\"clip\": \"name\", \"speed\": 1}");
        if (auto read = AnimOnlyKeys(state, {"clip", "speed"}, spot); !read) return read;
        if (!state.contains("clip")) return spot.Say("expected {\"clip\": \"name\", \"speed\": 1}");
        AnimState s{name};
        std::string clipName;
        if (auto read = AnimString(state["clip"], spot.At("clip"), clipName); !read) return read;
        // Without the key the speed stays 1; 0 is accepted.
        if (state.contains("speed"))
            if (auto read = AnimNonNegative(state["speed"], spot.At("speed"), s.speed); !read) return read;
        // States that name the same clip share one entry, so its file is read and parsed once.
        auto known = std::find_if(c.clips.begin(), c.clips.end(), [&](const AnimationClip& k) { return k.name == clipName; });
        if (known == c.clips.end()) {
            AnimationClip clip;
            clip.name = clipName;
            Result<ClipFile> file = clips.Read(clipName);
            // The clip file's own failure is what went wrong with this state's clip.
            if (!file) return spot.At("clip").Say(file.Message());
            // Faults inside the clip are passed on unchanged, since they already name the clip's
            // own file and field. The clip joins the list only after it has parsed completely.
            if (auto read = AnimParseClip(file->where, file->doc, c, clip); !read) return read;
            c.clips.push_back(std::move(clip));
            // push_back may have moved the list and made the old iterator invalid, so it is taken
            // again from the end.
            known = c.clips.end() - 1;
        }
        s.clip = static_cast<int>(known - c.clips.begin());
        c.states.push_back(std::move(s));
    }

    std::string defaultName;
    if (auto read = AnimString(j["defaultState"], root.At("defaultState"), defaultName); !read) return read;
    c.defaultState = c.StateIndex(defaultName);
    if (c.defaultState < 0) return root.At("defaultState").Say("no state \"" + defaultName + "\"");

    if (j.contains("transitions")) {
        const json& transitions = j["transitions"];
        if (!transitions.is_array()) return root.At("transitions").Say("expected a list");
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimReadSpot spot = root.At("transitions").Item(i);
            const json& t = transitions[i];
            if (!t.is_object()) return spot.Say("expected {\"from\", \"to\", \"when\", \"exitTime\", \"fade\"}");
            if (auto read = AnimOnlyKeys(t, {"from", "to", "when", "exitTime", "fade"}, spot); !read) return read;
            AnimTransition tr;
            std::string from, to;
            const char* const needs = "needs \"from\" (a state or \"any\") and \"to\"";
            if (!t.contains("from")) return spot.Say(needs);
            if (auto read = AnimString(t["from"], spot.At("from"), from); !read) return read;
            if (!t.contains("to")) return spot.Say(needs);
            if (auto read = AnimString(t["to"], spot.At("to"), to); !read) return read;
            // The word "any" is tested before the state names, so as a source it always means
            // every state, even if a state bears that name.
            tr.from = from == "any" ? AnimTransition::kAnyState : c.StateIndex(from);
            tr.to = c.StateIndex(to);
            // An unknown source also yields -1, the value of kAnyState. Without the test on the
            // text, a misspelt name would pass as a transition from any state.
            if (from != "any" && tr.from < 0) return spot.At("from").Say("no state \"" + from + "\"");
            if (tr.to < 0) return spot.At("to").Say("no state \"" + to + "\"");
            if (t.contains("when")) {
                const json& when = t["when"];
                if (!when.is_array())
                    return spot.At("when").Say("expected a list of parameter names (\"!Name\": a boolean that is false)");
                for (size_t k = 0; k < when.size(); ++k) {
                    AnimCondition cond;
                    if (auto read = AnimParseCondition(when[k], spot.At("when").Item(k), c, cond); !read) return read;
                    tr.conditions.push_back(cond);
                }
            }
            // The key's presence alone turns the exit time on, so "exitTime": 0 counts as having
            // one.
            tr.hasExitTime = t.contains("exitTime");
            if (tr.hasExitTime)
                if (auto read = AnimNonNegative(t["exitTime"], spot.At("exitTime"), tr.exitTime); !read) return read;
            if (t.contains("fade"))
                if (auto read = AnimNonNegative(t["fade"], spot.At("fade"), tr.fade); !read) return read;
            if (tr.conditions.empty() && !tr.hasExitTime)
                return spot.Say("has neither conditions (\"when\") nor an exit time: it would always fire");
            // Stricter than the check above: an exit time alone is enough for a named source
            // state, but not for any state.
            if (tr.from == AnimTransition::kAnyState && tr.conditions.empty())
                return spot.Say("a transition from any state needs conditions (\"when\")");
            c.transitions.push_back(std::move(tr));
        }
        // Moves the any-state transitions to the front and keeps the order within both groups.
        // Idle to Run, any to Hit, Run to Idle, any to Die becomes any to Hit, any to Die, Idle to
        // Run, Run to Idle.
        std::stable_partition(c.transitions.begin(), c.transitions.end(),
                              [](const AnimTransition& t) { return t.from == AnimTransition::kAnyState; });
    }
    // The name is the `where` text given by the caller, which is the file's path when loaded from
    // disk.
    c.name = root.file;
    // The only write to `out`; each failure above returns before it, which is how the caller's
    // controller stays untouched.
    out = std::move(c);
    return {};
}

namespace {

// Splits the name at each slash and refuses empty, "." and ".." parts. "hero/walk" passes, while
// "../walk", "hero//walk" and "hero/" do not.
bool AnimSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The "less or equal" matters for a trailing slash: in "hero/" the last round starts at 5, the
    // size, and finds an empty part.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Finds a clip as a JSON file under the given folder. Its failures carry no field, because the
// parser adds the state that asked for the clip.
class AnimFileClips : public ClipSource {
public:
    explicit AnimFileClips(std::filesystem::path dir) : dir_(std::move(dir)) {}
    Result<ClipFile> Read(std::string_view clip) const override {
        // Checked before a path is built from the name, so a refused name never reaches the disk.
        if (!AnimSafeName(clip))
            return Failure("\"" + std::string(clip) + "\" is not a clip name (a path inside assets/animation, without .json)");
        const std::filesystem::path file = dir_ / (std::string(clip) + ".json");
        Result<json> read = ReadJsonFile(file);
        if (!read) return Failure(read.Message());
        return ClipFile{file.string(), std::move(read).Value()};
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

// Checks the name, reads the file and leaves the rest to ParseAnimatorController, which is the
// only step that can write `out`.
Result<> LoadAnimatorController(const std::filesystem::path& animationDir, std::string_view name, AnimatorController& out) {
    if (!AnimSafeName(name))
        return Failure("", "", "controller", "\"" + std::string(name) + "\" is not a controller name (a file of assets/animation, without .json)");
    const std::filesystem::path file = animationDir / (std::string(name) + ".json");
    Result<json> doc = ReadJsonFile(file);
    if (!doc) return Failure("", "", "", doc.Message());
    // The clip source is a temporary that lasts until the call returns; the parsed controller
    // keeps no reference to it.
    return ParseAnimatorController(file.string(), *doc, AnimFileClips(animationDir), out);
}

}  // namespace lf
