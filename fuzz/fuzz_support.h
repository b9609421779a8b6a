#pragma once
// Shared by the fuzz targets: a scratch folder per process, files written into it, a silent log.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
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

// Inputs far past the length libFuzzer mutates (64 KB): "#repeat N:" ... "#end" stands for N
// copies of what lies between, so a short input is a scene of 10 000 objects or a string of a
// megabyte, and a found case stays small. The whole input expands to at most kMaxExpandedBytes;
// a marker without its number, colon or end stays as it is.
inline constexpr size_t kMaxExpandedBytes = 6u << 20;
std::string Expanded(std::string_view input);

// The scene target's input as files: a scene, then templates, each after a line "#template";
// they become `folder`/scene.json and `folder`/templates/t0.json, t1.json... (16 parts at most).
// A template part that is "#pipe" becomes a named pipe, and "#link N" a link to template N
// (itself: a loop).
void WriteSceneAndTemplates(std::string_view input, const std::filesystem::path& folder);

// `to` becomes a named pipe, or a symbolic link to `target`, whatever was there.
void PlantPipe(const std::filesystem::path& to);
void PlantLink(const std::filesystem::path& to, const std::filesystem::path& target);

}  // namespace lf::fuzz
