#pragma once
// Replaces a file so that a crash or kill at any moment leaves either the old or the new
// contents: write `<path>.tmp`, flush and fsync it, rename it over `path`, fsync the folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace lf {

// A failure names the file and what went wrong; the old file is then untouched and no
// temporary file is left behind.
Result<> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// The temporary file WriteFileAtomically writes before the rename.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace lf
