#include "platform/web/animation_frames.h"

#include <emscripten.h>

#include <utility>

namespace lf {
namespace {

std::function<bool()>& CurrentLoop() {
    static std::function<bool()> loop;
    return loop;
}

void CallLoop(void*) {
    std::function<bool()>& loop = CurrentLoop();
    if (!loop || !loop()) {
        emscripten_cancel_main_loop();
        loop = nullptr;
    }
}

void Start(std::function<bool()> body, bool backToBack) {
    CurrentLoop() = std::move(body);
    // fps 0: on requestAnimationFrame; the call returns at once (no simulated infinite loop), so
    // whatever the loop uses must live on the heap.
    emscripten_set_main_loop_arg(CallLoop, nullptr, 0, 0);
    if (backToBack) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace

void RunOnAnimationFrames(std::function<bool()> frame) { Start(std::move(frame), false); }

void RunBackToBack(std::function<bool()> slice) { Start(std::move(slice), true); }

}  // namespace lf
