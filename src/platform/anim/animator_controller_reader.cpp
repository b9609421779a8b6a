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

int AnimatorController::ParamIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Where a reader is: the file and the field, for messages.
struct AnimReadSpot {
    std::string file;
    std::string field;
    DataError Say(std::string what) const { return Failure(file, "", field, std::move(what)); }
    AnimReadSpot At(const std::string& sub) const { return {file, field.empty() ? sub : field + "." + sub}; }
    AnimReadSpot Item(size_t i) const { return {file, field + "[" + std::to_string(i) + "]"}; }
};

bool AnimOnlyKeys(const json& j, std::initializer_list<const char*> keys, const AnimReadSpot& at, DataError& error) {
    for (const auto& [k, v] : j.items())
        if (std::find_if(keys.begin(), keys.end(), [&k = k](const char* key) { return k == key; }) == keys.end()) {
            std::string known;
            for (const char* key : keys) known += std::string(known.empty() ? "" : ", ") + key;
            error = at.Say("unknown key \"" + k + "\" (known: " + known + ")");
            return false;
        }
    return true;
}

bool AnimNumber(const json& j, const AnimReadSpot& at, float& out, DataError& error) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        error = at.Say("expected a number, got " + j.dump());
        return false;
    }
    out = j.get<float>();
    return true;
}

bool AnimNonNegative(const json& j, const AnimReadSpot& at, float& out, DataError& error) {
    if (!AnimNumber(j, at, out, error)) return false;
    if (out >= 0) return true;
    error = at.Say("must not be negative");
    return false;
}

bool AnimVector(const json& j, const AnimReadSpot& at, Vec3& out, DataError& error) {
    if (!j.is_array() || j.size() != 3) {
        error = at.Say("expected [x, y, z], got " + j.dump());
        return false;
    }
    for (int i = 0; i < 3; ++i)
        if (!AnimNumber(j[static_cast<size_t>(i)], at.Item(static_cast<size_t>(i)), out[i], error)) return false;
    return true;
}

bool AnimString(const json& j, const AnimReadSpot& at, std::string& out, DataError& error) {
    if (!j.is_string() || j.get<std::string>().empty()) {
        error = at.Say("expected a name, got " + j.dump());
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool AnimKeys(const json& j, const AnimReadSpot& at, const AnimationClip& clip, std::vector<ClipKey>& out, DataError& error) {
    if (!j.is_array() || j.empty()) {
        error = at.Say("expected a list of [time, [x, y, z]] keys, got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const AnimReadSpot spot = at.Item(i);
        if (!j[i].is_array() || j[i].size() != 2) {
            error = spot.Say("expected [time, [x, y, z]], got " + j[i].dump());
            return false;
        }
        ClipKey key;
        if (!AnimNumber(j[i][0], spot, key.time, error) || !AnimVector(j[i][1], spot, key.value, error)) return false;
        if (key.time < 0 || key.time > clip.length) {
            error = spot.Say("time " + j[i][0].dump() + " lies outside the clip (0 to its length)");
            return false;
        }
        if (!out.empty() && key.time <= out.back().time) {
            error = spot.Say("times must increase (" + j[i][0].dump() + " after " + std::to_string(out.back().time) + ")");
            return false;
        }
        out.push_back(key);
    }
    if (clip.loop) {
        // A loop goes round: it starts at 0 and ends where it started.
        if (out.front().time != 0) {
            error = at.Say("a looping clip's keys start at time 0");
            return false;
        }
        if (out.back().time < clip.length) out.push_back({clip.length, out.front().value});
    }
    return true;
}

int AnimMethodIndex(AnimatorController& c, const std::string& method) {
    for (size_t i = 0; i < c.eventMethods.size(); ++i)
        if (c.eventMethods[i] == method) return static_cast<int>(i);
    c.eventMethods.push_back(method);
    return static_cast<int>(c.eventMethods.size() - 1);
}

bool AnimParseClip(const std::string& where, const json& j, AnimatorController& c, AnimationClip& clip,
                   DataError& error) {
    const AnimReadSpot root{where, ""};
    if (!j.is_object()) {
        error = root.Say("not a JSON object");
        return false;
    }
    if (!AnimOnlyKeys(j, {"length", "loop", "bones", "events"}, root, error)) return false;
    if (!j.contains("length") || !AnimNumber(j["length"], root.At("length"), clip.length, error)) {
        if (error.what.empty()) error = root.Say("length: missing");
        return false;
    }
    if (clip.length <= 0) {
        error = root.At("length").Say("must be more than 0");
        return false;
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = root.At("loop").Say("expected true or false, got " + j["loop"].dump());
            return false;
        }
        clip.loop = j["loop"].get<bool>();
    }
    if (j.contains("bones")) {
        const json& bones = j["bones"];
        if (!bones.is_object()) {
            error = root.At("bones").Say("expected an object of bone paths");
            return false;
        }
        for (const auto& [path, track] : bones.items()) {
            const AnimReadSpot spot = root.At("bones").At(path);
            auto bone = std::find_if(c.bones.begin(), c.bones.end(), [&path = path](const SkeletonBone& b) { return b.path == path; });
            if (bone == c.bones.end()) {
                error = spot.Say("not a bone of the controller's skeleton");
                return false;
            }
            if (!track.is_object() || !AnimOnlyKeys(track, {"rotation", "position"}, spot, error)) {
                if (error.what.empty()) error = spot.Say("expected {\"rotation\": [...], \"position\": [...]}");
                return false;
            }
            ClipTrack t;
            t.bone = static_cast<int>(bone - c.bones.begin());
            if (track.contains("rotation") && !AnimKeys(track["rotation"], spot.At("rotation"), clip, t.rotation, error))
                return false;
            if (track.contains("position") && !AnimKeys(track["position"], spot.At("position"), clip, t.position, error))
                return false;
            clip.tracks.push_back(std::move(t));
        }
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) {
            error = root.At("events").Say("expected a list of {\"time\": t, \"method\": \"Name\"}");
            return false;
        }
        for (size_t i = 0; i < events.size(); ++i) {
            const AnimReadSpot spot = root.At("events").Item(i);
            const json& e = events[i];
            if (!e.is_object() || !e.contains("time") || !e.contains("method")) {
                error = spot.Say("expected {\"time\": t, \"method\": \"Name\"}, got " + e.dump());
                return false;
            }
            if (!AnimOnlyKeys(e, {"time", "method"}, spot, error)) return false;
            ClipEvent ev;
            std::string method;
            if (!AnimNumber(e["time"], spot.At("time"), ev.time, error) || !AnimString(e["method"], spot.At("method"), method, error))
                return false;
            if (ev.time < 0 || ev.time > clip.length) {
                error = spot.At("time").Say("lies outside the clip (0 to its length)");
                return false;
            }
            ev.method = AnimMethodIndex(c, method);
            clip.events.push_back(ev);
        }
        std::stable_sort(clip.events.begin(), clip.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return true;
}

bool AnimParseCondition(const json& j, const AnimReadSpot& at, const AnimatorController& c, AnimCondition& out,
                        DataError& error) {
    std::string text;
    if (!AnimString(j, at, text, error)) return false;
    const bool negated = text[0] == '!';
    const std::string name = negated ? text.substr(1) : text;
    out.param = c.ParamIndex(name);
    if (out.param < 0) {
        error = at.Say("no parameter \"" + name + "\"");
        return false;
    }
    if (negated && c.parameters[static_cast<size_t>(out.param)].type == AnimParamType::Trigger) {
        error = at.Say("\"" + text + "\": a trigger cannot be negated");
        return false;
    }
    out.value = !negated;
    return true;
}

}  // namespace

namespace {
bool AnimParseController(std::string_view whereView, const json& j, const ClipSource& clips, AnimatorController& out,
                         DataError& error) {
    AnimatorController c;
    const AnimReadSpot root{std::string(whereView), ""};
    if (!j.is_object()) {
        error = root.Say("not a JSON object");
        return false;
    }
    if (!AnimOnlyKeys(j, {"skeleton", "parameters", "states", "defaultState", "transitions"}, root, error)) return false;
    for (const char* key : {"skeleton", "states", "defaultState"})
        if (!j.contains(key)) {
            error = root.At(key).Say("missing");
            return false;
        }

    const json& skeleton = j["skeleton"];
    if (!skeleton.is_object() || skeleton.empty()) {
        error = root.At("skeleton").Say("expected an object of bone paths, each {\"pivot\": [x, y, z]} or {}");
        return false;
    }
    for (const auto& [path, bone] : skeleton.items()) {
        const AnimReadSpot spot = root.At("skeleton").At(path);
        SkeletonBone b{path, Vec3(0)};
        if (!bone.is_object() || !AnimOnlyKeys(bone, {"pivot"}, spot, error)) {
            if (error.what.empty()) error = spot.Say("expected {\"pivot\": [x, y, z]} or {}");
            return false;
        }
        if (bone.contains("pivot") && !AnimVector(bone["pivot"], spot.At("pivot"), b.pivot, error)) return false;
        c.bones.push_back(std::move(b));
    }

    if (j.contains("parameters")) {
        const json& params = j["parameters"];
        if (!params.is_object()) {
            error = root.At("parameters").Say("expected an object of names, each \"trigger\", \"bool\", true or false");
            return false;
        }
        for (const auto& [name, type] : params.items()) {
            AnimParam p{name};
            if (type == "trigger") p.type = AnimParamType::Trigger;
            else if (type == "bool" || type.is_boolean()) p.defaultValue = type.is_boolean() && type.get<bool>();
            else {
                error = root.At("parameters").At(name).Say("expected \"trigger\", \"bool\", true or false, got " + type.dump());
                return false;
            }
            c.parameters.push_back(std::move(p));
        }
    }

    const json& states = j["states"];
    if (!states.is_object() || states.empty()) {
        error = root.At("states").Say("expected an object of state names, each {\"clip\": \"name\", \"speed\": 1}");
        return false;
    }
    for (const auto& [name, state] : states.items()) {
        const AnimReadSpot spot = root.At("states").At(name);
        if (!state.is_object() || !AnimOnlyKeys(state, {"clip", "speed"}, spot, error) || !state.contains("clip")) {
            if (error.what.empty()) error = spot.Say("expected {\"clip\": \"name\", \"speed\": 1}");
            return false;
        }
        AnimState s{name};
        std::string clipName;
        if (!AnimString(state["clip"], spot.At("clip"), clipName, error)) return false;
        if (state.contains("speed") && !AnimNonNegative(state["speed"], spot.At("speed"), s.speed, error)) return false;
        auto known = std::find_if(c.clips.begin(), c.clips.end(), [&](const AnimationClip& k) { return k.name == clipName; });
        if (known == c.clips.end()) {
            AnimationClip clip;
            clip.name = clipName;
            std::string clipWhere;
            json clipDoc;
            DataError readError;
            if (!clips.Read(clipName, clipWhere, clipDoc, readError)) {
                error = spot.At("clip").Say(readError.Message());
                return false;
            }
            if (!AnimParseClip(clipWhere, clipDoc, c, clip, error)) return false;
            c.clips.push_back(std::move(clip));
            known = c.clips.end() - 1;
        }
        s.clip = static_cast<int>(known - c.clips.begin());
        c.states.push_back(std::move(s));
    }

    std::string defaultName;
    if (!AnimString(j["defaultState"], root.At("defaultState"), defaultName, error)) return false;
    c.defaultState = c.StateIndex(defaultName);
    if (c.defaultState < 0) {
        error = root.At("defaultState").Say("no state \"" + defaultName + "\"");
        return false;
    }

    if (j.contains("transitions")) {
        const json& transitions = j["transitions"];
        if (!transitions.is_array()) {
            error = root.At("transitions").Say("expected a list");
            return false;
        }
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimReadSpot spot = root.At("transitions").Item(i);
            const json& t = transitions[i];
            if (!t.is_object() || !AnimOnlyKeys(t, {"from", "to", "when", "exitTime", "fade"}, spot, error)) {
                if (error.what.empty()) error = spot.Say("expected {\"from\", \"to\", \"when\", \"exitTime\", \"fade\"}");
                return false;
            }
            AnimTransition tr;
            std::string from, to;
            if (!t.contains("from") || !AnimString(t["from"], spot.At("from"), from, error) || !t.contains("to") ||
                !AnimString(t["to"], spot.At("to"), to, error)) {
                if (error.what.empty()) error = spot.Say("needs \"from\" (a state or \"any\") and \"to\"");
                return false;
            }
            tr.from = from == "any" ? AnimTransition::kAnyState : c.StateIndex(from);
            tr.to = c.StateIndex(to);
            if (from != "any" && tr.from < 0) {
                error = spot.At("from").Say("no state \"" + from + "\"");
                return false;
            }
            if (tr.to < 0) {
                error = spot.At("to").Say("no state \"" + to + "\"");
                return false;
            }
            if (t.contains("when")) {
                const json& when = t["when"];
                if (!when.is_array()) {
                    error = spot.At("when").Say("expected a list of parameter names (\"!Name\": a boolean that is false)");
                    return false;
                }
                for (size_t k = 0; k < when.size(); ++k) {
                    AnimCondition cond;
                    if (!AnimParseCondition(when[k], spot.At("when").Item(k), c, cond, error)) return false;
                    tr.conditions.push_back(cond);
                }
            }
            tr.hasExitTime = t.contains("exitTime");
            if (tr.hasExitTime && !AnimNonNegative(t["exitTime"], spot.At("exitTime"), tr.exitTime, error)) return false;
            if (t.contains("fade") && !AnimNonNegative(t["fade"], spot.At("fade"), tr.fade, error)) return false;
            if (tr.conditions.empty() && !tr.hasExitTime) {
                error = spot.Say("has neither conditions (\"when\") nor an exit time: it would always fire");
                return false;
            }
            if (tr.from == AnimTransition::kAnyState && tr.conditions.empty()) {
                error = spot.Say("a transition from any state needs conditions (\"when\")");
                return false;
            }
            c.transitions.push_back(std::move(tr));
        }
        std::stable_partition(c.transitions.begin(), c.transitions.end(),
                              [](const AnimTransition& t) { return t.from == AnimTransition::kAnyState; });
    }
    c.name = root.file;
    out = std::move(c);
    return true;
}
}  // namespace

Result<> ParseAnimatorController(std::string_view where, const json& doc, const ClipSource& clips, AnimatorController& out) {
    DataError error;
    if (!AnimParseController(where, doc, clips, out, error)) return error;
    return {};
}

namespace {

bool AnimSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

class AnimFileClips : public ClipSource {
public:
    explicit AnimFileClips(std::filesystem::path dir) : dir_(std::move(dir)) {}
    bool Read(std::string_view clip, std::string& where, json& doc, DataError& error) const override {
        if (!AnimSafeName(clip)) {
            error.what = "\"" + std::string(clip) + "\" is not a clip name (a path inside assets/animation, without .json)";
            return false;
        }
        const std::filesystem::path file = dir_ / (std::string(clip) + ".json");
        where = file.string();
        Result<json> read = ReadJsonFile(file);
        if (!read) {
            error.what = read.Message();
            return false;
        }
        doc = std::move(read).Value();
        return true;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

Result<> LoadAnimatorController(const std::filesystem::path& animationDir, std::string_view name, AnimatorController& out) {
    if (!AnimSafeName(name))
        return Failure("", "", "controller", "\"" + std::string(name) + "\" is not a controller name (a file of assets/animation, without .json)");
    const std::filesystem::path file = animationDir / (std::string(name) + ".json");
    Result<json> doc = ReadJsonFile(file);
    if (!doc) return Failure("", "", "", doc.Message());
    return ParseAnimatorController(file.string(), *doc, AnimFileClips(animationDir), out);
}

}  // namespace lf
