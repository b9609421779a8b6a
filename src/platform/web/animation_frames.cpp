#include "platform/web/animation_frames.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <utility>

namespace lf {
namespace {

std::function<bool()>& CurrentLoop() {
    static std::function<bool()> loop;
    return loop;
}

void CallFrame(void*) {
    std::function<bool()>& loop = CurrentLoop();
    if (!loop || !loop()) {
        emscripten_cancel_main_loop();
        loop = nullptr;
    }
}

EM_BOOL CallSlice(void*) {
    std::function<bool()>& loop = CurrentLoop();
    if (loop && loop()) return EM_TRUE;
    loop = nullptr;
    return EM_FALSE;
}

}  // namespace

void RunOnAnimationFrames(std::function<bool()> frame) {
    CurrentLoop() = std::move(frame);
    // fps 0: on requestAnimationFrame; the call returns at once (no simulated infinite loop), so
    // whatever the loop uses must live on the heap.
    emscripten_set_main_loop_arg(CallFrame, nullptr, 0, 0);
}

void RunBackToBack(std::function<bool()> slice) {
    CurrentLoop() = std::move(slice);
    // Not the main loop's machinery: its first call waits for an animation frame, which a page
    // still settling after its load gives only some 80 ms later.
    emscripten_set_immediate_loop(CallSlice, nullptr);
}

}  // namespace lf
