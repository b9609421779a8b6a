/*
 * Picks the folder for saved data: the flag first, then XDG_DATA_HOME, then the home folder, and
 * nothing if all are missing.
 */
#include "platform/services/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace lf {

std::optional<std::filesystem::path> ResolveDataDir(std::string_view flag, const char* xdgDataHome,
                                                    const char* home) {
    if (!flag.empty()) return std::filesystem::path(flag);
    // A relative value is passed over; "/data" gives "/data/lashfall".
    if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "lashfall";
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "lashfall";
    return std::nullopt;
}

std::optional<std::filesystem::path> ResolveDataDir(std::string_view flag) {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        // Without a usable HOME, the user database supplies the home folder.
        if (const passwd* entry = ::getpwuid(::getuid())) home = entry->pw_dir;
    }
    return ResolveDataDir(flag, std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace lf
