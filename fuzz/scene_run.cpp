/*
 * Each call builds its own world whose only scene is the folder's, so index 0 loads it, and judges
 * just how a refusal is worded.
 */
#include "scene_run.h"

#include "app/engine_setup.h"
#include "platform/core/world.h"

namespace lf::fuzz {

std::string PlaySceneFolder(const std::filesystem::path& folder) {
    constexpr int kFramesPlayed = 3;
    WorldOptions options;
    options.build.file = folder / "build.json";
    options.build.scenes = {folder / "scene.json"};
    World world(std::move(options));
    InstallModules(world);
    if (const Result<> loaded = world.LoadSceneNow(0); !loaded) {
        if (loaded.Error().file.empty() || loaded.Error().what.empty()) return "a refusal names no file or no fault";
        return {};
    }
    // A fatal error stops the stepping early and still returns the empty string.
    for (int i = 0; i < kFramesPlayed && world.FatalError().empty(); ++i) world.Step(1.0f / 60.0f);
    return {};
}

}  // namespace lf::fuzz
