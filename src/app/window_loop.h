#pragma once
// The game in a window: events, a frame of the world at the wall clock's pace (capped by the
// game's frame-rate cap and vsync), the drawing, and at exit the screenshot. Losing the window's
// focus pauses the game clock; closing the window quits as the frame limits do.
//
// A desktop program runs the frames in a loop (RunInWindow) and sleeps between them to keep the
// pace; a page calls Frame once per animation frame, since it must hand control back to the
// browser between frames, and the browser keeps the pace.
#include <memory>

namespace lf {

class FrameLog;
class GameRunner;
struct Options;

enum class FramePacing { Sleep, Browser };

class WindowSession {
public:
    // Writes each frame's time to `frameLog` when it is open (and closes it at the end).
    WindowSession(GameRunner& game, const Options& options, FrameLog& frameLog, FramePacing pacing);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Opens the window, the renderer and the input. Returns 0, or the exit status: 1 when no
    // window can be opened (no display, no OpenGL 3.3 or WebGL2), 2 for a bad --record file.
    int Open();
    // One frame: events, a step of the game, the drawing, the pacing. False once the run is over.
    bool Frame();
    // The exit status once the run is over.
    int Status() const { return status_; }

private:
    struct Parts;
    void Close();

    GameRunner& game_;
    const Options& options_;
    FrameLog& frameLog_;
    FramePacing pacing_;
    std::unique_ptr<Parts> parts_;
    int status_ = 0;
    bool done_ = false;
};

// Runs `game` (already started) in a desktop window until it quits. Returns the exit status;
// 1 when no window can be opened or the frame log could not be written.
int RunInWindow(GameRunner& game, const Options& options, FrameLog& frameLog);

}  // namespace lf
