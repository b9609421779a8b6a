#include "platform/render/window.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace lf {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver (Mesa) and the libraries it pulls in are unloaded at exit, before LeakSanitizer
// looks: what they keep would then come from no named library and could not be suppressed by
// library (tests/lsan.supp). Sanitizer builds mark every library loaded so far as never to be
// unloaded, so their allocations stay attributed to them.
void PinLoadedLibrariesForLeakCheck() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE be added to a library
            // already present. Entries with an empty name, such as the main program, are skipped.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void PinLoadedLibrariesForLeakCheck() {}
#endif

}  // namespace

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::~Window() {
    if (!h_) return;
    // The context goes before the window it was made for, and the video subsystem last. Either
    // handle may be null if Open failed early.
    if (h_->context) SDL_GL_DeleteContext(h_->context);
    if (h_->window) SDL_DestroyWindow(h_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->h_ = std::make_unique<Handles>();
#if defined(__EMSCRIPTEN__)
    // WebGL2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->h_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                     options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->h_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->h_->context = SDL_GL_CreateContext(w->h_->window);
    if (!w->h_->context) {
#if defined(__EMSCRIPTEN__)
        error = std::string("this browser has no WebGL2: ") + SDL_GetError();
#else
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
        return nullptr;
    }
    PinLoadedLibrariesForLeakCheck();
#if defined(__EMSCRIPTEN__)
    // A page draws on the browser's animation frames, which are the display's.
    w->vsync_ = true;
#else
    // Adaptive vsync first, then plain; without either the frame-rate cap alone paces frames.
    w->vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
#endif
    return w;
}

WindowEvents Window::PumpEvents(const std::function<bool(const SDL_Event&)>& input) {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            out.quit = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
            // The latest focus change wins: lost then gained in one pump reports only gained.
            case SDL_WINDOWEVENT_FOCUS_LOST: out.focusLost = true; out.focusGained = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.focusGained = true; out.focusLost = false; break;
            case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
            default: break;
            }
        } else if (input) {
            // The handler's return value is ignored.
            input(e);
        }
    }
    return out;
}

void Window::Swap() { SDL_GL_SwapWindow(h_->window); }

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(h_->window, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(h_->window, &w, &h);
    return h;
}

float Window::PixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(h_->window, &w, &h);
    // A drawable 1080 pixels wide in a 540 point window gives 2; a zero width falls back to 1.
    return w > 0 ? static_cast<float>(DrawableWidth()) / static_cast<float>(w) : 1.0f;
}

double WallSeconds() {
    using namespace std::chrono;
    // The steady clock never jumps when the system time is changed, so differences between two
    // calls stay valid.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace lf
