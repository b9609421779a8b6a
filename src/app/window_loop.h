#pragma once
// The game in a desktop window: events, a frame of the world at the wall clock's pace (capped
// by the game's frame-rate cap and vsync), the drawing, and at exit the screenshot. Losing the
// window's focus pauses the game clock; closing the window quits as the frame limits do.
namespace lf {

class FrameLog;
class GameRunner;
struct Options;

// Runs `game` (already started) in a window until it quits, writing each frame's time to
// `frameLog` when it is open (and closing it). Returns the exit status; 1 when no window can be
// opened (no display, no OpenGL 3.3) or the log could not be written.
int RunInWindow(GameRunner& game, const Options& options, FrameLog& frameLog);

}  // namespace lf
