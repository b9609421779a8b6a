#include "platform/web/browser_storage.h"

#include <emscripten.h>

namespace lf {

void SyncBrowserStorage() {
    EM_ASM({
        if (Module.lashfallStorage) Module.lashfallStorage.sync();
    });
}

}  // namespace lf
