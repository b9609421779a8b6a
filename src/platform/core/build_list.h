#pragma once
// The scene build order: assets/build.json, a JSON array of scene files relative to the list's
// folder; index 0 is the loader scene.
#include <filesystem>
#include <string>
#include <vector>

namespace lf {

struct BuildList {
    std::filesystem::path file;
    std::vector<std::filesystem::path> scenes;  // absolute

    int Count() const { return static_cast<int>(scenes.size()); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    static bool Load(const std::filesystem::path& file, BuildList& out, std::string& error);
};

// Where the game's data lives: next to the installed program (../share/lashfall/assets), in
// $LASHFALL_ASSETS, or in the source tree it was built from.
std::filesystem::path FindAssetsDir();

}  // namespace lf
