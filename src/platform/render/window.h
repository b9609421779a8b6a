#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, resizable and high-DPI aware (the
// drawable size in pixels is what the renderer and the screen use). Pumping events handles the
// window's own (quit, resize, focus) and hands every other event to the input handler.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace lf {

struct WindowOptions {
    int width = 540, height = 960;  // in screen points; the drawable may have more pixels
    bool vsync = true;
    std::string title = "Lashfall";
};

struct WindowEvents {
    bool quit = false;
    bool resized = false;
    bool focusLost = false;
    bool focusGained = false;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Null with `error` when there is no display or no OpenGL 3.3 core.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

    // Every event queued since the last call: window events are summed up in the result, the
    // rest go to `input` (when set).
    WindowEvents PumpEvents(const std::function<bool(const SDL_Event&)>& input);
    void Swap();
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Drawable pixels per window point (2 on a high-DPI screen).
    float PixelScale() const;
    bool SwapsWithVsync() const { return vsync_; }

private:
    Window() = default;
    struct Handles;
    std::unique_ptr<Handles> h_;
    bool vsync_ = false;
};

// Seconds since an arbitrary start, for frame timing; sleeps for frame-rate caps.
double WallSeconds();
void SleepSeconds(double seconds);

}  // namespace lf
