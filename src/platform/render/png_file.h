#pragma once
// Writing pictures: the window's frame as a PNG file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lf {

// RGBA pixels with rows from the bottom (as OpenGL reads them) to a PNG, top row first. False
// with `error` naming the file when it cannot be written.
bool WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error);

}  // namespace lf
