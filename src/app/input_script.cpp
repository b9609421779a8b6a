/*
 * Reads an input script, one JSON object per line, into a flat list of events in time order.
 * ParseInputScript splits the text and hands each non-blank line to ParseLine, which checks the
 * time and type, then the fields that type allows, using LineParser for typed access. Errors
 * travel up as plain text, with an empty string meaning success, and gain the file name and line
 * number at the top. The first bad line ends the parse, so a caller gets the whole script or an
 * error.
 */
#include "app/input_script.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"

namespace lf {

namespace {

using Json = nlohmann::json;

// One event per line is flat; anything deeper is not an input event.
constexpr int kMaxEventDepth = 4;

// A value in a message: short, whatever its size.
std::string Shown(const Json& value) {
    if (value.is_array() || value.is_object()) return std::string("a ") + (value.is_array() ? "list" : "JSON object");
    // The replace handler matters: by default, dump throws on invalid UTF-8, and this runs while
    // an error is being reported. Long text keeps 37 characters plus the dots, 40 in all.
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Typed access to one line's fields. A method that returns false has put the reason in `problem`.
// The object is held by reference and must outlive the parser. Call Has before Number or Text:
// indexing a const JSON object with a missing key is undefined behaviour.
struct LineParser {
    const Json& object;
    std::string problem;

    bool Has(const char* field) const { return object.contains(field); }

    bool Number(const char* field, double& out) {
        const Json& value = object[field];
        if (!value.is_number()) {
            problem = std::string("\"") + field + "\" must be a number, not " + Shown(value);
            return false;
        }
        out = value.get<double>();
        return true;
    }
    // Pixels: a float must hold it.
    bool Number(const char* field, float& out) {
        double value = 0;
        if (!Number(field, value)) return false;
        // Checked while still a double, before the narrowing to float.
        if (std::fabs(value) > 1e9) {
            problem = std::string("\"") + field + "\" is too large (" + Shown(object[field]) + ")";
            return false;
        }
        out = static_cast<float>(value);
        return true;
    }
    bool Text(const char* field, std::string& out) {
        const Json& value = object[field];
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            problem = std::string("\"") + field + "\" must be a non-empty string, not " + Shown(value);
            return false;
        }
        out = value.get<std::string>();
        return true;
    }
    // Every field must be one this type knows: a misspelt "dX" would otherwise be dropped silently.
    bool OnlyFields(std::initializer_list<const char*> known, const std::string& type) {
        for (const auto& [name, value] : object.items()) {
            bool found = false;
            for (const char* k : known) found = found || name == k;
            if (!found) {
                problem = "unknown field \"" + name + "\" for a " + type + " event";
                return false;
            }
        }
        return true;
    }
};

// Pointer events: x and y, or a target with optional dx and dy.
bool ParsePosition(LineParser& p, ScriptedInput& event) {
    const bool hasX = p.Has("x"), hasY = p.Has("y"), hasTarget = p.Has("target");
    if (hasTarget && (hasX || hasY)) {
        p.problem = "give either \"x\" and \"y\" or \"target\", not both";
        return false;
    }
    if (hasTarget) {
        if (!p.Text("target", event.target)) return false;
        if (p.Has("dx") && !p.Number("dx", event.dx)) return false;
        if (p.Has("dy") && !p.Number("dy", event.dy)) return false;
        return true;
    }
    if (!hasX && !hasY) {
        p.problem = "needs \"x\" and \"y\" or a \"target\"";
        return false;
    }
    if (hasX != hasY) {
        p.problem = hasX ? "has \"x\" but no \"y\"" : "has \"y\" but no \"x\"";
        return false;
    }
    if (p.Has("dx") || p.Has("dy")) {
        p.problem = "\"dx\" and \"dy\" offset a \"target\"; with \"x\" and \"y\" leave them out";
        return false;
    }
    return p.Number("x", event.x) && p.Number("y", event.y);
}

// The lines a recording adds: the stick, a frame's length, the session's start.
std::string ParseRecordingLine(LineParser& p, const std::string& type, ScriptedInput& event) {
    const Json& o = p.object;
    if (type == "stick") {
        if (!p.OnlyFields({"t", "type", "x", "y"}, type)) return p.problem;
        event.type = ScriptedInputType::Stick;
        if (!p.Has("x") || !p.Has("y")) return "a stick needs \"x\" and \"y\" (each -1 to 1)";
        if (!p.Number("x", event.x) || !p.Number("y", event.y)) return p.problem;
        // The axes are checked separately, so a full diagonal of 1 and 1 passes although its
        // length is above 1.
        if (std::fabs(event.x) > 1 || std::fabs(event.y) > 1) return "stick \"x\" and \"y\" must lie from -1 to 1";
        return {};
    }
    if (type == "frame") {
        if (!p.OnlyFields({"t", "type", "dt"}, type)) return p.problem;
        event.type = ScriptedInputType::Frame;
        if (!p.Has("dt")) return "a frame needs \"dt\" (its length in seconds)";
        if (!p.Number("dt", event.dt)) return p.problem;
        if (!(event.dt > 0 && event.dt <= 1)) return "\"dt\" must be above 0 and at most 1 second, not " + o["dt"].dump();
        return {};
    }
    if (!p.OnlyFields({"t", "type", "seed", "width", "height", "scene"}, type)) return p.problem;
    event.type = ScriptedInputType::Session;
    // Reads a whole number through a double and checks both ends inclusively: for a width, 800
    // passes, while 800.5 fails the floor test and 0 falls below the lower bound.
    auto whole = [&](const char* field, double lo, double hi, double& out) -> std::string {
        if (!p.Number(field, out)) return p.problem;
        if (out != std::floor(out) || out < lo || out > hi)
            return std::string("\"") + field + "\" is out of range: " + o[field].dump();
        return {};
    };
    double v = 0;
    // Read as an unsigned integer and not through Number, because a double is exact only up to
    // 2^53: 9007199254740993 would come back as 9007199254740992 and start a different random
    // sequence. Negative and fractional seeds are refused.
    if (!p.Has("seed") || !o["seed"].is_number_unsigned()) return "a session needs \"seed\", a whole number from 0";
    event.seed = o["seed"].get<unsigned long long>();
    if (p.Has("width")) {
        if (auto e = whole("width", 1, 16384, v); !e.empty()) return e;
        event.width = static_cast<int>(v);
    }
    if (p.Has("height")) {
        if (auto e = whole("height", 1, 16384, v); !e.empty()) return e;
        event.height = static_cast<int>(v);
    }
    if (p.Has("scene")) {
        // -1 is accepted and stands for no particular scene; the runner adopts only indices from
        // 0.
        if (auto e = whole("scene", -1, 100000, v); !e.empty()) return e;
        event.scene = static_cast<int>(v);
    }
    return {};
}

// Parses one non-blank line into one or two events (a click is a down and an up).
std::string ParseLine(std::string_view line, int lineNumber, double previousT, std::vector<ScriptedInput>& out) {
    Result<Json> parsed = ParseJson(line, kMaxEventDepth);
    if (!parsed) {
        std::string what = std::move(parsed).Error().what;
        // The library counts lines within the text it was given, always 1 here.
        for (std::string_view prefix : {"syntax error: parse error at line 1, ", "line 1: "})
            if (what.starts_with(prefix)) what.erase(0, prefix.size());
        return "bad JSON: " + what;
    }
    const Json& object = *parsed;
    if (!object.is_object()) return "expected a JSON object, not " + std::string(object.type_name());

    LineParser p{object, {}};
    ScriptedInput event;
    event.line = lineNumber;
    if (!p.Has("t")) return "missing \"t\" (the time in seconds)";
    if (!p.Number("t", event.t)) return p.problem;
    if (event.t < 0) return "\"t\" is negative (" + Shown(object["t"]) + ")";
    // Equal times are allowed and keep their order in the file; only an earlier time is refused.
    if (event.t < previousT)
        return "\"t\" goes backwards: " + Shown(object["t"]) + " is earlier than the previous event's " +
               Json(previousT).dump();

    if (!p.Has("type")) return "missing \"type\" (down, move, up, click or key)";
    const Json& typeJson = object["type"];
    // A type that is not a string is turned into display text, which matches no known type and so
    // ends in the unknown type message.
    const std::string type = typeJson.is_string() ? typeJson.get<std::string>() : Shown(typeJson);
    if (type == "key") {
        if (!p.OnlyFields({"t", "type", "key", "down"}, type)) return p.problem;
        event.type = ScriptedInputType::Key;
        if (!p.Has("key")) return "missing \"key\" (the key's name, e.g. \"space\")";
        if (!p.Text("key", event.key)) return p.problem;
        if (!p.Has("down")) return "missing \"down\" (true when pressed, false when released)";
        if (!object["down"].is_boolean()) return "\"down\" must be true or false, not " + Shown(object["down"]);
        event.down = object["down"].get<bool>();
        out.push_back(std::move(event));
        return {};
    }
    if (type == "stick" || type == "frame" || type == "session") {
        if (std::string problem = ParseRecordingLine(p, type, event); !problem.empty()) return problem;
        out.push_back(std::move(event));
        return {};
    }
    const bool click = type == "click";
    if (type == "down") event.type = ScriptedInputType::Down;
    else if (type == "move") event.type = ScriptedInputType::Move;
    else if (type == "up") event.type = ScriptedInputType::Up;
    else if (!click) return "unknown type " + Shown(typeJson) + " (expected down, move, up, click or key)";

    // Checked after the type is known, so a misspelt type is reported as such and not as an
    // unknown field.
    if (!p.OnlyFields({"t", "type", "x", "y", "target", "dx", "dy", "pointer"}, type)) return p.problem;
    if (!ParsePosition(p, event)) return p.problem;
    if (p.Has("pointer")) {
        double id = 0;
        if (!p.Number("pointer", id)) return p.problem;
        if (id != std::floor(id) || id < 0 || id > 9) return "\"pointer\" must be a whole number from 0 to 9, not " + object["pointer"].dump();
        event.pointer = static_cast<int>(id);
    }
    // A click at t 2 becomes a down and an up, both at t 2 with the same position and pointer. The
    // down is pushed as a copy because the event is reused for the up, and it must come first.
    if (click) {
        event.type = ScriptedInputType::Down;
        out.push_back(event);
        event.type = ScriptedInputType::Up;
    }
    out.push_back(std::move(event));
    return {};
}

}  // namespace

const char* ScriptedInputTypeName(ScriptedInputType type) {
    switch (type) {
        case ScriptedInputType::Down: return "down";
        case ScriptedInputType::Move: return "move";
        case ScriptedInputType::Up: return "up";
        case ScriptedInputType::Key: return "key";
        case ScriptedInputType::Stick: return "stick";
        case ScriptedInputType::Frame: return "frame";
        case ScriptedInputType::Session: return "session";
    }
    // Reached only by a value outside the enum.
    return "?";
}

Result<std::vector<ScriptedInput>> ParseInputScript(std::string_view text, std::string_view fileName) {
    std::vector<ScriptedInput> out;
    double previousT = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so messages give the line number an editor
        // shows.
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline. Without the npos test, end + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The \r makes an empty line with Windows line endings count as blank.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;

        if (std::string problem = ParseLine(line, lineNumber, previousT, out); !problem.empty())
            return Failure(std::string(fileName) + ":" + std::to_string(lineNumber), "", "", std::move(problem));
        previousT = out.back().t;
    }
    return out;
}

Result<std::vector<ScriptedInput>> LoadInputScript(const std::string& path) {
    Result<std::string> text = ReadFileBytes(path, kMaxInputScriptBytes);
    // A read error is passed on as it is, without a line number, since no line has been parsed
    // yet.
    if (!text) return std::move(text).Error();
    return ParseInputScript(*text, path);
}

}  // namespace lf
