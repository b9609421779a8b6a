/*
 * Loads the ordered scene list and locates the assets folder. A scene's index is its position in
 * the JSON array, so one bad entry fails the whole load instead of being skipped, which would
 * shift the later indices.
 */
#include "platform/core/build_list.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/json_file.h"

namespace lf {

Result<BuildList> BuildList::Load(const std::filesystem::path& file) {
    Result<nlohmann::json> doc = ReadJsonFile(file, JsonLimits{kMaxSmallFileBytes});
    if (!doc) return std::move(doc).Error();
    if (!doc->is_array()) return Failure(file.string(), "", "", "expected a JSON list of scene files");
    BuildList list;
    list.file = file;
    const auto dir = file.parent_path();
    for (size_t i = 0; i < doc->size(); ++i) {
        const nlohmann::json& entry = (*doc)[i];
        // The type test must come first, since get_ref needs a string. An empty entry would
        // resolve to the folder itself.
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty() ||
            entry.get_ref<const std::string&>().find('\0') != std::string::npos)
            return Failure(file.string(), "", "[" + std::to_string(i) + "]", "expected a scene file path");
        // Normalising works on the text alone, so a scene file that does not exist still passes
        // here.
        list.scenes.push_back(std::filesystem::absolute(dir / entry.get_ref<const std::string&>()).lexically_normal());
    }
    if (list.scenes.empty()) return Failure(file.string(), "", "", "the build list names no scenes");
    return list;
}

std::filesystem::path FindAssetsDir() {
    namespace fs = std::filesystem;
    // An empty variable counts as unset; a set one wins without a check that the folder exists.
    if (const char* env = std::getenv("LASHFALL_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the program: /usr/bin/game looks in /usr/share/lashfall/assets.
        const fs::path installed = exe.parent_path().parent_path() / "share" / "lashfall" / "assets";
        if (fs::exists(installed / "build.json", ec)) return installed;
    }
    return fs::path(LASHFALL_SOURCE_ASSETS);
}

int BuildList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (scenes[static_cast<size_t>(i)].stem() == name && scenes[static_cast<size_t>(i)].extension() == ".json") return i;
    return -1;
}

}  // namespace lf
