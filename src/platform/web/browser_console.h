#pragma once
// The browser's console: where the page's log lines and analytics reports go, one console
// message a line, at the console level of the log's (info, warning, error).
#include <string_view>

#include "platform/core/log.h"

namespace lf {

void WriteToConsole(LogLevel level, std::string_view line);

}  // namespace lf
