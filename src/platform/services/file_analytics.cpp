#include "platform/services/file_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "platform/core/log.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/browser_console.h"
#include "platform/web/browser_storage.h"
#endif

namespace lf {

namespace {

// A JSON string literal; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string JsonString(const std::string& text) {
    // dump supplies the quotes and escapes, so `a"b` becomes `"a\"b"`; indent -1 keeps the result
    // on one line.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// file_ is built from dataDir_, so dataDir_ must stay declared first in the class.
FileAnalytics::FileAnalytics(std::filesystem::path dataDir, std::string sessionId)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / "analytics.ndjson"), sessionId_(std::move(sessionId)) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) ReportFailure("cannot create the data folder " + dataDir_.string() + ": " + ec.message());
}

FileAnalytics::~FileAnalytics() {
    if (out_) std::fclose(out_);
}

std::string FileAnalytics::NewSessionId() {
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        // Two draws fill the high and low 32 bits; if either throws, bits stays 0 and the clock
        // alone decides the id.
        bits = (std::uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: the clock still tells launches apart.
    }
    bits ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
            0x9E3779B97F4A7C15ull;
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

std::string FileAnalytics::CurrentTimeUtc() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const std::time_t seconds = system_clock::to_time_t(now);
    // Adding 1000 before the second remainder keeps the value in 0..999 for negative counts too:
    // -250 gives 750.
    const long long millis = ((now.time_since_epoch().count() % 1000) + 1000) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues at the null strftime left: n is 19 for a four-digit year, then ".250Z" follows.
    std::snprintf(text + n, sizeof text - n, ".%03lldZ", millis);
    return text;
}

void FileAnalytics::GameplayStarted() { Append("gameplay_started", ""); }

void FileAnalytics::LevelStarted(int level) { Append("level_started", ",\"level\":" + std::to_string(level)); }

void FileAnalytics::LevelCompleted() { Append("level_completed", ""); }

void FileAnalytics::LevelFailed(const std::string& reason, std::optional<int> completionPercent) {
    std::string fields = ",\"reason\":" + JsonString(reason);
    if (completionPercent) fields += ",\"completion_percent\":" + std::to_string(*completionPercent);
    Append("level_failed", fields);
}

void FileAnalytics::Append(const char* event, const std::string& fields) {
    std::string line;
    if (!out_) {
        out_ = OpenLog();
        if (!out_) return;
        // A run killed mid-line (or a failed write) leaves a partial line: start a fresh one.
        if (std::fseek(out_, -1, SEEK_END) == 0 && std::fgetc(out_) != '\n') line = "\n";
        std::fseek(out_, 0, SEEK_END);  // a read must be followed by a seek before a write
    }
    const std::string report = std::string("{\"event\":\"") + event + "\"" + fields + ",\"time\":\"" +
                               CurrentTimeUtc() + "\",\"session\":" + JsonString(sessionId_) + "}";
#if defined(__EMSCRIPTEN__)
    // A page has no file to look in: each report also goes to the console, as written.
    WriteToConsole(LogLevel::Info, report);
#endif
    line += report + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        ReportFailure("cannot write " + file_.string() + ": " + std::strerror(errno));
        // Reopen on the next report, which then starts on a line of its own.
        std::fclose(out_);
        out_ = nullptr;
        return;
    }
#if defined(__EMSCRIPTEN__)
    SyncBrowserStorage();
#endif
}

std::FILE* FileAnalytics::OpenLog() {
    // Never through a link (it could point anywhere outside the data folder), and only into a
    // regular file: a pipe or a device planted under the name would block or swallow the reports.
    const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportFailure("cannot open " + file_.string() + ": " +
                      (errno == ELOOP ? std::string("it is a link, not a file") : std::strerror(errno)));
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        ReportFailure("cannot open " + file_.string() + ": it is not a regular file");
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* out = ::fdopen(fd, "a+");
    if (!out) {
        ReportFailure("cannot open " + file_.string() + ": " + std::strerror(errno));
        ::close(fd);
    }
    return out;
}

void FileAnalytics::ReportFailure(const std::string& what) {
    // The flag is never reset, so one object logs at most one failure of any kind.
    if (failureLogged_) return;
    failureLogged_ = true;
    Log::Warning("analytics: " + what + "; reports are not recorded");
}

}  // namespace lf
