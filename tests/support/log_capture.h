#pragma once
// Collects the log's lines while alive; the previous sink comes back however the test ends.
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace lf::test {

class LogCapture {
public:
    LogCapture() {
        previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
            lines.emplace_back(line);
            levels.push_back(level);
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
    std::vector<LogLevel> levels;

private:
    Log::Sink previous_;
};

}  // namespace lf::test
