#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/core/message_text.h"

namespace lf {

using nlohmann::json;

// A unit is used only for exact multiples, so the printed limit is never rounded: 2048 gives "2
// KB", but 1536 stays "1536 bytes".
std::string DescribeByteCount(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// "a named pipe": what a file that is not a regular one is, for the message that refuses it.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

Result<std::string> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    const auto fail = [&](std::string what) { return Failure(file.string(), "", "", std::move(what)); };
    // Only regular files are read: a named pipe would block the game in open() or read(), a
    // device would never end. Checked before opening, and again on what was opened (O_NONBLOCK
    // so that a pipe swapped in between cannot block the open).
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    if (S_ISDIR(before.st_mode)) return fail("cannot open: it is a folder");
    if (!S_ISREG(before.st_mode))
        return fail(std::string("cannot open: it is ") + KindOf(before.st_mode) + ", not a file");
    const std::string tooLarge = "larger than " + DescribeByteCount(maxBytes) + ", the most such a file may have";
    if (static_cast<std::uint64_t>(before.st_size) > maxBytes) return fail(tooLarge);

    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return fail(std::string("cannot open: it is ") + KindOf(opened.st_mode) + ", not a file");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read in pieces up to one byte past the limit: the file may grow while it is read.
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) return fail(tooLarge);
        text.append(buffer, static_cast<std::size_t>(n));
    }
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

// Whether `text` (from its first non-blank character) starts the way a JSON value does: a file
// that does not is no JSON file at all, whatever the parser read last.
bool CanBeginJson(std::string_view text) {
    const char c = text.front();
    if (c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9')) return true;
    for (std::string_view literal : {"true", "false", "null"})
        if (text.substr(0, literal.size()) == literal) return true;
    return false;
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
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return fail("empty: there is no JSON in it");
        if (!CanBeginJson(text.substr(first)))
            return fail("not JSON: it begins with \"" + EscapedForMessage(text.substr(first, 32), 32) + "\"");
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ...; last read: '...'":
        // the part read back may hold any bytes of the file.
        std::string what = e.what();
        const auto at = what.find("parse error");
        return fail("syntax error: " + EscapedForMessage(at == std::string::npos ? what : what.substr(at), 400));
    } catch (const json::out_of_range& e) {
        // 406: a number beyond what a double holds ("1e999"); the library gives no place for it.
        std::string what = e.what();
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
