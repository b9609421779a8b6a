// The input events file given with --input.
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = lf::ParseInputScript(lf::fuzz::Expanded(lf::fuzz::AsText(data, size)), "in.ndjson");
    if (!parsed) {
        if (parsed.Error().file.rfind("in.ndjson:", 0) != 0) __builtin_trap();  // names the file and line
        return 0;
    }
    double previous = 0;
    for (const lf::ScriptedInput& e : *parsed) {
        if (!(e.t >= previous)) __builtin_trap();  // in time order, never NaN
        previous = e.t;
    }
    return 0;
}
