#pragma once
// The analytics service: told that gameplay started and that a level started, failed or completed.
#include <optional>
#include <string>
#include <vector>

namespace lf {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void GameplayStarted() = 0;
    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted() = 0;
    virtual void LevelFailed(const std::string& reason, std::optional<int> completionPercent = std::nullopt) = 0;
};

// Records the reports in memory, for tests.
class RecordingAnalytics : public Analytics {
public:
    struct Report {
        std::string event;
        int level = 0;
        std::string reason;
    };
    void GameplayStarted() override { reports.push_back({"gameplay_started", 0, ""}); }
    void LevelStarted(int level) override { reports.push_back({"level_started", level, ""}); }
    void LevelCompleted() override { reports.push_back({"level_completed", 0, ""}); }
    void LevelFailed(const std::string& reason, std::optional<int>) override {
        reports.push_back({"level_failed", 0, reason});
    }
    std::vector<Report> reports;
};

}  // namespace lf
