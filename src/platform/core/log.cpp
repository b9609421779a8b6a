/*
 * Hands each line to the installed sink or, without one, to the browser console or stderr once
 * unwanted detail is dropped. The sink and the verbose flag are function-local statics built on
 * first use, so code running during static initialisation can already log.
 */
#include "platform/core/log.h"

#include <cstdio>

#if defined(__EMSCRIPTEN__)
#include "platform/web/browser_console.h"
#endif

namespace lf {

static Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

static bool& VerboseFlag() {
    static bool verbose = false;
    return verbose;
}

void Log::SetVerbose(bool verbose) { VerboseFlag() = verbose; }
bool Log::Verbose() { return VerboseFlag(); }

void Log::Write(LogLevel level, std::string_view line) {
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    if (level == LogLevel::Detail && !VerboseFlag()) return;
#if defined(__EMSCRIPTEN__)
    WriteToConsole(level, line);
    return;
#endif
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

}  // namespace lf
