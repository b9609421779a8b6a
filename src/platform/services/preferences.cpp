#include "platform/services/preferences.h"

#include <cassert>

namespace lf {

void Preferences::Changed() {
    if (batchDepth_ > 0) {
        unsaved_ = true;
        return;
    }
    (void)Save();  // a failure is on the log; the running game keeps the new value
}

Result<> Preferences::EndBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0 || !unsaved_) return {};
    unsaved_ = false;
    return Save();
}

}  // namespace lf
