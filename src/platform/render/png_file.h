#pragma once
// Pictures as files: the window's frame written as PNG, and read back by tests and tools.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace lf {

// RGBA pixels with rows from the bottom (as OpenGL reads them) to a PNG, top row first. A
// failure names the file.
Result<> WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

// A PNG (or any picture stb reads) as RGBA with rows from the top. A failure names the file.
Result<> ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace lf
