// The scene loader with templates. The input is a scene file, optionally followed by templates,
// each after a line "#template" (fuzz_support.h: they may be named pipes or links too): they
// become templates/t0.json, t1.json... beside the build list, so a scene may use them
// ("template": "t0") as well as the game's own. A scene that loads plays a few frames.
#include "fuzz_support.h"
#include "scene_run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lf::fuzz::Fresh();
    lf::fuzz::WriteSceneAndTemplates(lf::fuzz::Expanded(lf::fuzz::AsText(data, size)), lf::fuzz::ScratchFolder());
    if (!lf::fuzz::PlaySceneFolder(lf::fuzz::ScratchFolder()).empty()) __builtin_trap();
    return 0;
}
