#include "platform/core/contract.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace lf {

void ContractViolation(std::string_view what) {
    Log::Error(what);
#ifndef NDEBUG
    // The log may be captured by a test sink: say it where a dying process is read.
    std::fprintf(stderr, "contract violated: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
#endif
}

}  // namespace lf
