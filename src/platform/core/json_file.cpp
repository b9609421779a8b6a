/*
 * Loads JSON from disk under two limits, size and nesting, and reports each failure as a Result.
 * ReadJsonFile hands the bytes from ReadFileBytes to ParseJsonText, which calls ParseJson.
 * ParseJson runs the nesting scan before the library sees the text and leaves the file name empty;
 * ParseJsonText fills it in.
 */
#include "platform/core/json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace lf {

using nlohmann::json;

// A unit is used only for exact multiples, so the printed limit is never rounded: 2048 gives "2
// KB", but 1536 stays "1536 bytes".
std::string DescribeByteCount(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

Result<std::string> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    namespace fs = std::filesystem;
    const auto fail = [&](std::string what) { return Failure(file.string(), "", "", std::move(what)); };
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return fail("cannot open: No such file or directory");
    if (fs::is_directory(status)) return fail("cannot open: it is a folder");
    const std::string tooLarge = "larger than " + DescribeByteCount(maxBytes) + ", the most such a file may have";
    // An early refusal that spares reading a big file. A failed size query is ignored here because
    // the loop below applies the same limit to the bytes it really gets.
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(file, ec);
        if (!ec && size > maxBytes) return fail(tooLarge);
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return fail(std::string("cannot open: ") + std::strerror(errno));
    // Read in pieces up to one byte past the limit: a pipe or a device has no size to check first.
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        if (n > 0) {
            // Tested before appending, so `text` never grows past the limit; a file of exactly
            // `maxBytes` still passes.
            if (text.size() + n > maxBytes) return fail(tooLarge);
            text.append(buffer, n);
        }
        // fread returns less than asked only at the end or on an error; ferror below tells the two
        // apart. A file of exactly 65536 bytes takes a second read that returns 0.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(in.get())) return fail(std::string("cannot read: ") + std::strerror(errno));
    return text;
}

// One pass without recursion: "[[1],{}]" gives 2. Whether brackets match in kind is left to the
// parser. `line` is written only when the limit is passed.
int JsonNestingDepth(std::string_view text, int limit, int* line) {
    int depth = 0, deepest = 0, lineNo = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++lineNo;
        if (inString) {
            // The character after a backslash is consumed unseen, so the quote in \" does not end
            // the string.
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
    // Returns 0, which is no valid line, when the token is empty or not found; callers then leave
    // the line out.
    const std::size_t at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) return 0;
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

Result<json> ParseJson(std::string_view text, int maxDepth) {
    const auto fail = [](std::string what) { return Failure("", "", "", std::move(what)); };
    int line = 0;
    if (JsonNestingDepth(text, maxDepth, &line) > maxDepth)
        return fail("line " + std::to_string(line) + ": nested deeper than " + std::to_string(maxDepth) +
                    " levels of lists and objects");
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string what = e.what();
        // Drops the library's bracketed exception id; if the marker is absent, the whole message
        // is kept.
        const auto at = what.find("parse error");
        return fail("syntax error: " + (at == std::string::npos ? what : what.substr(at)));
    } catch (const json::out_of_range& e) {
        // 406: a number beyond what a double holds ("1e999"); the library gives no place for it.
        std::string what = e.what();
        // The number is taken from between the first and last quote of the message, then searched
        // for in the text to get its line. Without quotes both stay empty and the message is just
        // "number too large".
        const auto quote = what.find('\'');
        const std::string number =
            quote == std::string::npos ? std::string() : what.substr(quote + 1, what.rfind('\'') - quote - 1);
        const int numberLine = LineOf(text, number);
        return fail((numberLine ? "line " + std::to_string(numberLine) + ": " : std::string()) + "number too large" +
                    (number.empty() ? std::string() : ": " + number));
    } catch (const std::bad_alloc&) {
        return fail("too large to read");
    } catch (const std::exception& e) {
        return fail(std::string("cannot be read as JSON: ") + e.what());
    }
}

Result<json> ParseJsonText(std::string_view text, const std::string& name, const JsonLimits& limits) {
    // Text can arrive here without passing through ReadFileBytes, so the size is tested again.
    if (text.size() > limits.maxBytes)
        return Failure(name, "", "", "larger than " + DescribeByteCount(limits.maxBytes) + ", the most such a file may have");
    return ParseJson(text, limits.maxDepth).InFile(name);
}

Result<json> ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits) {
    Result<std::string> text = ReadFileBytes(file, limits.maxBytes);
    // This failure already carries the file name, so it is passed on unchanged.
    if (!text) return std::move(text).Error();
    return ParseJsonText(*text, file.string(), limits);
}

}  // namespace lf
