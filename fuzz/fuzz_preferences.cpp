// The stored preferences and the data folder around them (data_folder_run.h): a broken promise
// is a crash to libFuzzer.
#include "data_folder_run.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!lf::fuzz::RunDataFolder(lf::fuzz::AsText(data, size)).empty()) __builtin_trap();
    return 0;
}
