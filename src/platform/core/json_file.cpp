#include "platform/core/json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace lf {

using nlohmann::json;

std::string DescribeByteCount(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

bool ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        error = file.string() + ": cannot open: No such file or directory";
        return false;
    }
    if (fs::is_directory(status)) {
        error = file.string() + ": cannot open: it is a folder";
        return false;
    }
    const std::string tooLarge = file.string() + ": larger than " + DescribeByteCount(maxBytes) + ", the most such a file may have";
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(file, ec);
        if (!ec && size > maxBytes) {
            error = tooLarge;
            return false;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        error = file.string() + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Read in pieces up to one byte past the limit: a pipe or a device has no size to check first.
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        if (n > 0) {
            if (text.size() + n > maxBytes) {
                error = tooLarge;
                return false;
            }
            text.append(buffer, n);
        }
        if (n < sizeof buffer) break;
    }
    if (std::ferror(in.get())) {
        error = file.string() + ": cannot read: " + std::strerror(errno);
        return false;
    }
    out = std::move(text);
    return true;
}

int JsonNestingDepth(std::string_view text, int limit, int* line) {
    int depth = 0, deepest = 0, lineNo = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++lineNo;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) {
                if (line) *line = lineNo;
                return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

// The line of the first occurrence of `token`, for messages that the library gives no place for.
int LineOf(std::string_view text, std::string_view token) {
    const std::size_t at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) return 0;
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

bool ParseJson(std::string_view text, json& out, std::string& problem, int maxDepth) {
    int line = 0;
    if (JsonNestingDepth(text, maxDepth, &line) > maxDepth) {
        problem = "line " + std::to_string(line) + ": nested deeper than " + std::to_string(maxDepth) +
                  " levels of lists and objects";
        return false;
    }
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string what = e.what();
        const auto at = what.find("parse error");
        problem = at == std::string::npos ? what : what.substr(at);
    } catch (const json::out_of_range& e) {
        // 406: a number beyond what a double holds ("1e999"); the library gives no place for it.
        std::string what = e.what();
        const auto quote = what.find('\'');
        const std::string number =
            quote == std::string::npos ? std::string() : what.substr(quote + 1, what.rfind('\'') - quote - 1);
        const int numberLine = LineOf(text, number);
        problem = (numberLine ? "line " + std::to_string(numberLine) + ": " : std::string()) + "number too large" +
                  (number.empty() ? std::string() : ": " + number);
    } catch (const std::bad_alloc&) {
        problem = "too large to read";
    } catch (const std::exception& e) {
        problem = std::string("cannot be read as JSON: ") + e.what();
    }
    out = json();
    return false;
}

bool ParseJsonText(std::string_view text, const std::string& name, json& out, std::string& error,
                   const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = name + ": larger than " + DescribeByteCount(limits.maxBytes) + ", the most such a file may have";
        return false;
    }
    std::string problem;
    if (ParseJson(text, out, problem, limits.maxDepth)) return true;
    error = name + ": " + (problem.starts_with("parse error") ? "syntax error: " : "") + problem;
    return false;
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error, const JsonLimits& limits) {
    std::string text;
    if (!ReadFileBytes(file, limits.maxBytes, text, error)) return false;
    return ParseJsonText(text, file.string(), out, error, limits);
}

}  // namespace lf
