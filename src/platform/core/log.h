#pragma once
// The platform log: plain lines on stderr, or wherever a sink sends them (tests capture it).
// Detail lines (what a body does at every release, what a blast finds) reach a sink always but
// stderr only when the log is verbose, so normal play keeps the console quiet.
#include <functional>
#include <string>
#include <string_view>

namespace lf {

enum class LogLevel { Detail, Info, Warning, Error };

class Log {
public:
    static void Detail(std::string_view line) { Write(LogLevel::Detail, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);
    // Replaces the output; an empty function restores stderr. Returns the previous sink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static Sink SetSink(Sink sink);
    // Whether detail lines go to stderr too (off by default; --verbose turns it on).
    static void SetVerbose(bool verbose);
    static bool Verbose();
};

}  // namespace lf
