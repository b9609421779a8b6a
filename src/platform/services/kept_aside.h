#pragma once
// Keeping a bad file aside for a person to look at: `<file>.bad`, then `<file>.bad.2`,
// `<file>.bad.3` and so on. A kept copy is never replaced by a later one, so every incident
// keeps its bytes. The result is the name the bytes were kept under.
#include <filesystem>
#include <string_view>

#include "platform/core/result.h"

namespace lf {

// Moves `file` itself (a file, a folder, anything) to the first free name.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file);

// Writes `bytes`, the contents `file` had, to the first free name and leaves `file` alone. When
// a copy with exactly these bytes is already kept, that copy is the answer and nothing is written.
Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view bytes);

// The n-th name (1: `<file>.bad`).
std::filesystem::path KeptAsideName(const std::filesystem::path& file, int n);

// How many names are tried before keeping aside counts as failed.
inline constexpr int kMaxKeptAsideCopies = 1000;

}  // namespace lf
