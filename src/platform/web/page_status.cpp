#include "platform/web/page_status.h"

#include <emscripten.h>

#include <string>

namespace lf {

std::string PageQuery() {
    char query[2048] = {};
    // clang-format off
    EM_ASM({ stringToUTF8(location.search, $0, $1); }, query, static_cast<int>(sizeof query));
    // clang-format on
    return query;
}

void ShowPageMessage(std::string_view text) {
    const std::string copy(text);
    // clang-format off
    EM_ASM({
        const text = UTF8ToString($0);
        if (Module.showMessage) Module.showMessage(text);
    }, copy.c_str());
    // clang-format on
}

void ReportPageStart() {
    // clang-format off
    EM_ASM({ Module.mainStartMs = performance.now(); });
    // clang-format on
}

void ReportFirstFrame() {
    // clang-format off
    EM_ASM({
        Module.firstFrameMs = performance.now();
        console.log('lashfall: first frame drawn');
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
    // clang-format on
}

void ReportPageExit(int status) {
    // clang-format off
    EM_ASM({
        Module.exitStatus = $0;
        // From main() to here: what a run of the game took, without the page's loading.
        Module.runMs = performance.now() - (Module.mainStartMs || 0);
        console.log('lashfall: exited with status ' + $0);
        if (Module.onGameExit) Module.onGameExit($0);
    }, status);
    // clang-format on
}

}  // namespace lf
