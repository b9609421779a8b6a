#pragma once
// Where preferences and analytics live: the --data-dir folder if given, else
// $XDG_DATA_HOME/lashfall, else ~/.local/share/lashfall.
#include <filesystem>
#include <optional>
#include <string_view>

namespace lf {

// `flag` is the --data-dir value (empty when not given); `xdgDataHome` and `home` are the
// environment's values or null. A relative or empty $XDG_DATA_HOME is ignored, as the XDG
// base directory rules say. Empty when no folder can be found (no flag, no usable variable).
std::optional<std::filesystem::path> ResolveDataDir(std::string_view flag, const char* xdgDataHome,
                                                    const char* home);

// The same, reading $XDG_DATA_HOME and $HOME (or the password database when $HOME is unset).
std::optional<std::filesystem::path> ResolveDataDir(std::string_view flag);

}  // namespace lf
