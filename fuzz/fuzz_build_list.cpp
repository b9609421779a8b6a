// The build list given with --build.
#include <string>

#include "fuzz_support.h"
#include "platform/core/build_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = lf::fuzz::ScratchFolder() / "build.json";
    lf::fuzz::WriteBytes(file, lf::fuzz::Expanded(lf::fuzz::AsText(data, size)));
    const lf::Result<lf::BuildList> list = lf::BuildList::Load(file);
    if (list) {
        for (const auto& scene : list->scenes)
            if (!scene.is_absolute()) __builtin_trap();  // the list promises absolute paths
    } else if (list.Error().file != file.string() || list.Error().what.empty()) {
        __builtin_trap();  // every refusal names the file and the fault
    }
    return 0;
}
