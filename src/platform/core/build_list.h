#pragma once
// The scene build order: assets/build.json, a JSON array of scene files relative to the list's
// folder; index 0 is the loader scene.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace lf {

struct BuildList {
    std::filesystem::path file;
    std::vector<std::filesystem::path> scenes;  // absolute

    int Count() const { return static_cast<int>(scenes.size()); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    // The index of the first scene whose file is NAME.json ("drag" for scenes/drag.json), or -1.
    int IndexOfName(std::string_view name) const;
    // Reads a build list file; at most 1 MB.
    static Result<BuildList> Load(const std::filesystem::path& file);
};

// Where the game's data lives: next to the installed program (../share/lashfall/assets), in
// $LASHFALL_ASSETS, or in the source tree it was built from.
std::filesystem::path FindAssetsDir();

}  // namespace lf
