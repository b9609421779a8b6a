#include "platform/core/build_list.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/json_file.h"

namespace lf {

bool BuildList::Load(const std::filesystem::path& file, BuildList& out, std::string& error) {
    nlohmann::json doc;
    if (!ReadJsonFile(file, doc, error, JsonLimits{kMaxSmallFileBytes})) return false;
    if (!doc.is_array()) {
        error = file.string() + ": expected a JSON list of scene files";
        return false;
    }
    BuildList list;
    list.file = file;
    const auto dir = file.parent_path();
    for (size_t i = 0; i < doc.size(); ++i) {
        if (!doc[i].is_string() || doc[i].get_ref<const std::string&>().empty() ||
            doc[i].get_ref<const std::string&>().find('\0') != std::string::npos) {
            error = file.string() + ": [" + std::to_string(i) + "]: expected a scene file path";
            return false;
        }
        list.scenes.push_back(std::filesystem::absolute(dir / doc[i].get<std::string>()).lexically_normal());
    }
    out = std::move(list);
    return true;
}

std::filesystem::path FindAssetsDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("LASHFALL_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "lashfall" / "assets";
        if (fs::exists(installed / "build.json", ec)) return installed;
    }
    return fs::path(LASHFALL_SOURCE_ASSETS);
}

}  // namespace lf
