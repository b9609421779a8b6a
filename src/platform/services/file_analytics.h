#pragma once
// Analytics reports appended to `<data-dir>/analytics.ndjson`, one JSON object per line, flushed
// per report:
//   {"event":"level_started","level":3,"time":"2025-01-31T12:00:00.250Z","session":"9f2c..."}
// `event` is gameplay_started, level_started (with "level"), level_completed or level_failed
// (with "reason" and, when given, "completion_percent"). The session id is random per launch.
// The game relies on no result: a failed write is logged once and the game goes on. The file is
// never opened through a link, and only a regular file is appended to.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/services/analytics.h"

namespace lf {

class FileAnalytics : public Analytics {
public:
    // Creates `dataDir` when it is missing. Lines are appended to an existing file.
    explicit FileAnalytics(std::filesystem::path dataDir, std::string sessionId = NewSessionId());
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void GameplayStarted() override;
    void LevelStarted(int level) override;
    void LevelCompleted() override;
    void LevelFailed(const std::string& reason, std::optional<int> completionPercent = std::nullopt) override;

    const std::string& SessionId() const { return sessionId_; }
    const std::filesystem::path& FilePath() const { return file_; }

    // 16 random hex digits.
    static std::string NewSessionId();
    // "YYYY-MM-DDThh:mm:ss.sssZ" for the current time, in UTC.
    static std::string CurrentTimeUtc();

private:
    // `fields` is the JSON text between the event name and the time, "" or `,"level":3`.
    void Append(const char* event, const std::string& fields);
    std::FILE* OpenLog();
    void ReportFailure(const std::string& what);

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::string sessionId_;
    std::FILE* out_ = nullptr;
    bool failureLogged_ = false;
};

}  // namespace lf
