#pragma once
// Pictures as files: the window's frame written as PNG, and read back by tests and tools.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lf {

// RGBA pixels with rows from the bottom (as OpenGL reads them) to a PNG, top row first. False
// with `error` naming the file when it cannot be written.
bool WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error);

// A PNG (or any picture stb reads) as RGBA with rows from the top. False with `error` naming the
// file when it cannot be read.
bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace lf
