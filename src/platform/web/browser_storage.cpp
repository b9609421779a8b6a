#include "platform/web/browser_storage.h"

#include <emscripten.h>

namespace lf {

void SyncBrowserStorage() {
    // clang-format off
    EM_ASM({
        if (Module.lashfallStorage) Module.lashfallStorage.sync();
    });
    // clang-format on
}

}  // namespace lf
