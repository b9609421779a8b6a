#pragma once
// Shared by the fuzz targets: a scratch folder per process, files written into it, a silent log.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace lf::fuzz {

// A folder of this process's own, made on first use and emptied by every call of Fresh().
const std::filesystem::path& ScratchFolder();
void Fresh();
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// The log stays quiet: a message per input would cost more than the input itself.
void SilenceLog();

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace lf::fuzz
