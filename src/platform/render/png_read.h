#pragma once
// Reading pictures back: a PNG (a screenshot) as RGBA rows from the bottom, as the screen counts
// them, for tests and tools that check what was drawn.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lf {

// False with `error` naming the file when it cannot be read or is no picture.
bool ReadPngBottomUp(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba,
                     std::string& error);

}  // namespace lf
