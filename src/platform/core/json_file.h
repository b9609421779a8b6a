#pragma once
// Reading the game's JSON files (scenes, templates, build lists, input scripts, preferences)
// without trusting them: a size limit checked before the bytes are held, a nesting limit checked
// before anything recurses, and every failure of the JSON library turned into one message that
// names the file (and the line, where there is one). Nothing here throws.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/result.h"

namespace lf {

struct JsonLimits {
    std::size_t maxBytes = 16u << 20;
    int maxDepth = 64;  // nested lists and objects; our deepest shipped file has 13
};

inline constexpr std::size_t kMaxSceneFileBytes = 16u << 20;
inline constexpr std::size_t kMaxSmallFileBytes = 1u << 20;  // build lists, preferences

// The file's bytes, or why they cannot be had: missing, a folder, unreadable, or larger than
// `maxBytes` (checked while reading, so a device or a growing file cannot exhaust memory).
Result<std::string> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes);

// The deepest nesting of lists and objects in `text`, stopping early past `limit`; `line` is the
// line where the limit was passed. Strings are skipped, so brackets inside them do not count.
int JsonNestingDepth(std::string_view text, int limit, int* line = nullptr);

// Parses `text` without a name: the failure's `what` is what is wrong ("parse error at line 2, column 5: ...",
// "number too large: 1e999", "line 3: nested deeper than 64 levels ...").
Result<nlohmann::json> ParseJson(std::string_view text, int maxDepth);

// Parses `text`; `name` is the failure's file ("name: syntax error: ...").
Result<nlohmann::json> ParseJsonText(std::string_view text, const std::string& name, const JsonLimits& limits = {});

// Reads and parses a file.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits = {});

// "16 MB", "512 KB", "100 bytes": sizes in messages.
std::string DescribeByteCount(std::size_t bytes);

}  // namespace lf
