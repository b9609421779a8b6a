#pragma once
// Timed input events for replays (--input FILE). One JSON object per line, in time order:
//   {"t":1.0,"type":"down","x":270,"y":800}              screen pixels, origin bottom left
//   {"t":1.2,"type":"move","target":"Canvas/Joystick","dx":40,"dy":0}   an element's centre + offset
//   {"t":2,"type":"click","target":"Canvas/Panel/Claim"}  a down and an up at the same time
//   {"t":3,"type":"key","key":"space","down":true}
//   {"t":3,"type":"stick","x":0.5,"y":-1}                a gamepad's left stick, y up
// Recordings (--record) add what a replay needs to play the same game frame for frame:
//   {"t":0,"type":"session","seed":7,"width":540,"height":960,"scene":-1}   first line
//   {"t":0.5,"type":"frame","dt":0.016}   a frame of `dt` seconds; the events after it fall in it
// and pointer events may name their pointer ("pointer":1, a second finger; 0 the mouse).
// Blank lines are skipped. Parsing is pure: resolving targets is the replayer's job.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace lf {

enum class ScriptedInputType { Down, Move, Up, Key, Stick, Frame, Session };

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
    int pointer = 0;        // pointer events: 0 the mouse or first finger
    float dt = 0;           // frame lines: the frame's length in seconds
    // Session lines: the recorded run's seed, screen and first scene (-1: the loader scene).
    unsigned long long seed = 0;
    int width = 0, height = 0, scene = -1;
};

// Parses the text of an input file; `fileName` only names it in messages. A failure names the
// first bad line: "<file>:<line>: <what is wrong>".
Result<std::vector<ScriptedInput>> ParseInputScript(std::string_view text, std::string_view fileName);

// Hours of recorded play; a larger file is refused before it is read.
inline constexpr std::size_t kMaxInputScriptBytes = 32u << 20;

// Reads and parses the file at `path`.
Result<std::vector<ScriptedInput>> LoadInputScript(const std::string& path);

}  // namespace lf
