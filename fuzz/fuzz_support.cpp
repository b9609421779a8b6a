/*
 * Gives each fuzzing process its own folder under the system's temporary directory, with the
 * process id in its name, so that targets running side by side don't overwrite each other's input
 * files.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/core/log.h"

namespace lf::fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const auto base = std::filesystem::temp_directory_path() / ("lashfall-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base;
    }();
    return folder;
}

void Fresh() {
    std::error_code ec;
    // Only the contents go: ScratchFolder creates the folder once per process and wouldn't make it
    // again.
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    // Needed for templates/, which Fresh removes between inputs.
    std::filesystem::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void SilenceLog() {
    Log::SetSink([](LogLevel, std::string_view) {});
}

}  // namespace lf::fuzz
