/*
 * Passes a log line to the console method that matches its level.
 */
#include "platform/web/browser_console.h"

#include <emscripten.h>

#include <string>

namespace lf {

void WriteToConsole(LogLevel level, std::string_view line) {
    // A string_view need not end in a null, which UTF8ToString stops at.
    const std::string text(line);
    const int kind = level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0;
    // clang-format off
    EM_ASM({
        const text = UTF8ToString($1);
        if ($0 == 2) console.error(text);
        else if ($0 == 1) console.warn(text);
        else console.log(text);
    }, kind, text.c_str());
    // clang-format on
}

}  // namespace lf
