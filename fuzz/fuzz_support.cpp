/*
 * Turns one fuzz input into files on disk. Expanded unrolls the repeat markers in memory,
 * WriteSceneAndTemplates splits the result into a scene and its templates, and WriteBytes,
 * PlantPipe and PlantLink put each at its path. The scratch folder's path is the state shared
 * between inputs, so a target that needs a clean folder calls Fresh before it writes.
 */
#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"

namespace lf::fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // The process id in the name keeps fuzzers running side by side out of each other's files.
        const auto base = std::filesystem::temp_directory_path() / ("lashfall-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base;
    }();
    return folder;
}

void Fresh() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    // Opening follows a link and waits on a pipe without a reader, so clear a planted name before
    // writing there.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Expanded(std::string_view input) {
    constexpr std::string_view kOpen = "#repeat ", kEnd = "#end";
    std::string out;
    for (;;) {
        const size_t at = input.find(kOpen);
        if (at == std::string_view::npos) break;
        size_t digits = at + kOpen.size();
        size_t count = 0;
        // Reading stops once count reaches 100000000, so it cannot overflow; a longer number
        // leaves a digit where the colon must be and counts as no repeat.
        while (digits < input.size() && input[digits] >= '0' && input[digits] <= '9' && count < 100000000)
            count = count * 10 + static_cast<size_t>(input[digits++] - '0');
        const size_t end = input.find(kEnd, digits);
        if (digits == at + kOpen.size() || digits >= input.size() || input[digits] != ':' ||
            end == std::string_view::npos) {
            out.append(input.substr(0, digits));  // not a repeat: kept as written
            input.remove_prefix(digits);
            continue;
        }
        out.append(input.substr(0, at));
        // The first end marker closes the body, which is not scanned again: "#repeat 2:ab#end"
        // gives "abab", and an inner marker is copied as text.
        const std::string_view body = input.substr(digits + 1, end - digits - 1);
        for (size_t i = 0; i < count && !body.empty() && out.size() + body.size() <= kMaxExpandedBytes; ++i)
            out.append(body);
        input.remove_prefix(end + kEnd.size());
    }
    // The min keeps the subtraction from wrapping when out is already past the limit.
    out.append(input.substr(0, kMaxExpandedBytes - std::min(kMaxExpandedBytes, out.size())));
    return out;
}

void WriteSceneAndTemplates(std::string_view input, const std::filesystem::path& folder) {
    constexpr std::string_view kTemplateMark = "\n#template\n";
    // Far more than a scene needs; past it the marks stay in the last template's text, so a
    // stretch repeated with its mark in it makes no hundred thousand files.
    constexpr size_t kMostTemplates = 16;
    std::vector<std::string_view> parts;
    for (size_t at; parts.size() < kMostTemplates && (at = input.find(kTemplateMark)) != std::string_view::npos;) {
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kTemplateMark.size());
    }
    parts.push_back(input);
    WriteBytes(folder / "scene.json", parts[0]);
    std::filesystem::create_directories(folder / "templates");
    const auto name = [&](size_t i) { return folder / "templates" / ("t" + std::to_string(i) + ".json"); };
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part == "#pipe") {
            PlantPipe(name(i - 1));
        } else if (part.starts_with("#link ")) {
            // Text without a number gives 0, a link to t0.json.
            PlantLink(name(i - 1), name(static_cast<size_t>(std::atoi(std::string(part.substr(6)).c_str()))));
        } else {
            WriteBytes(name(i - 1), part);
        }
    }
}

void PlantPipe(const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::remove_all(to, ec);
    ::mkfifo(to.c_str(), 0644);
}

void PlantLink(const std::filesystem::path& to, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::remove_all(to, ec);
    std::filesystem::create_symlink(target, to, ec);
}

void SilenceLog() {
    Log::SetSink([](LogLevel, std::string_view) {});
}

}  // namespace lf::fuzz
