#pragma once
// Reading pictures back: a PNG (a screenshot) as RGBA rows from the bottom, as the screen counts
// them, for tests and tools that check what was drawn.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace lf {

// A failure names the file when it cannot be read or is no picture.
Result<> ReadPngBottomUp(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace lf
