/*
 * Adds page-wide listeners, once per page, that resume SDL's audio context whenever a gesture
 * finds it not running.
 */
#include "platform/web/audio_gesture.h"

#include <emscripten.h>

namespace lf {

void ResumeAudioAtGestures() {
    // clang-format off
    EM_ASM({
        if (Module.lashfallAudioGestures) return;
        Module.lashfallAudioGestures = true;
        const resume = function () {
            // Looked up at each gesture, as the context may not exist yet.
            const context = Module.SDL2 && Module.SDL2.audioContext;
            if (context && context.state !== 'running') context.resume();
        };
        for (const type of ['pointerdown', 'touchend', 'keydown', 'click'])
            window.addEventListener(type, resume, {capture: true, passive: true});
    });
    // clang-format on
}

}  // namespace lf
