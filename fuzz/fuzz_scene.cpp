// The scene loader with templates. The input is a scene file, optionally followed by templates,
// each after a line "#template": they become templates/t0.json, t1.json... beside the build
// list, so a scene may use them ("template": "t0") as well as the game's own. A scene that loads
// plays a few frames, so values that pass the loader's checks meet the components too.
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "fuzz_support.h"
#include "platform/core/world.h"

namespace {
constexpr std::string_view kTemplateMark = "\n#template\n";
constexpr int kFramesPlayed = 3;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = lf::fuzz::AsText(data, size);
    lf::fuzz::Fresh();
    const auto folder = lf::fuzz::ScratchFolder();
    std::vector<std::string_view> parts;
    for (size_t at; (at = text.find(kTemplateMark)) != std::string_view::npos;) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + kTemplateMark.size());
    }
    parts.push_back(text);
    lf::fuzz::WriteBytes(folder / "scene.json", parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
        lf::fuzz::WriteBytes(folder / "templates" / ("t" + std::to_string(i - 1) + ".json"), parts[i]);

    lf::WorldOptions options;
    options.build.file = folder / "build.json";
    options.build.scenes = {folder / "scene.json"};
    lf::World world(std::move(options));
    lf::InstallModules(world);
    if (const lf::Result<> loaded = world.LoadSceneNow(0); !loaded) {
        if (loaded.Error().file.empty() || loaded.Error().what.empty()) __builtin_trap();  // a refusal names file and fault
        return 0;
    }
    for (int i = 0; i < kFramesPlayed && world.FatalError().empty(); ++i) world.Step(1.0f / 60.0f);
    return 0;
}
