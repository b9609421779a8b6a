#pragma once
// Replaces a file so that a crash or kill at any moment leaves either the old or the new
// contents: write `<path>.tmp`, flush and fsync it, rename it over `path`, fsync the folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace lf {

// Returns an empty string on success, or what went wrong (the file named). On failure the
// old file is untouched and no temporary file is left behind.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// The temporary file WriteFileAtomically writes before the rename.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace lf
