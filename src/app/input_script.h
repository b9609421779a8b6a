#pragma once
// Timed input events for replays (--input FILE). One JSON object per line, in time order:
//   {"t":1.0,"type":"down","x":270,"y":800}              screen pixels, origin bottom left
//   {"t":1.2,"type":"move","target":"Canvas/Joystick","dx":40,"dy":0}   an element's centre + offset
//   {"t":2,"type":"click","target":"Canvas/Panel/Claim"}  a down and an up at the same time
//   {"t":3,"type":"key","key":"space","down":true}
// Blank lines are skipped. Parsing is pure: resolving targets is the replayer's job.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace lf {

enum class ScriptedInputType { Down, Move, Up, Key };

const char* ScriptedInputTypeName(ScriptedInputType type);

struct ScriptedInput {
    ScriptedInputType type = ScriptedInputType::Down;
    double t = 0;           // seconds of game time
    float x = 0, y = 0;     // pointer position in pixels, when `target` is empty
    std::string target;     // object path whose centre is the position, plus (dx, dy)
    float dx = 0, dy = 0;
    std::string key;        // key events: the key's name ("space") and whether it went down
    bool down = false;
    int line = 0;           // line of the file, so the replayer can name it (an unknown target)
};

// Parses the text of an input file; `fileName` only names it in messages. A failure names the
// first bad line: "<file>:<line>: <what is wrong>".
Result<std::vector<ScriptedInput>> ParseInputScript(std::string_view text, std::string_view fileName);

// Hours of recorded play; a larger file is refused before it is read.
inline constexpr std::size_t kMaxInputScriptBytes = 32u << 20;

// Reads and parses the file at `path`.
Result<std::vector<ScriptedInput>> LoadInputScript(const std::string& path);

}  // namespace lf
