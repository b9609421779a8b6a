#pragma once
// Preferences kept in `<data-dir>/prefs.json`: one JSON object, key -> whole number or string.
// Read once at construction, written atomically on every change (once per PreferenceBatch). A missing or empty file means
// defaults; a malformed one is moved aside to `prefs.json.bad` (its bytes kept, replacing an
// older one) and reported on the log, and the store starts from defaults.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/services/preferences.h"

namespace lf {

class FilePreferences : public Preferences {
public:
    // Creates `dataDir` when it is missing.
    explicit FilePreferences(std::filesystem::path dataDir);

    // A string, or a number outside the 32-bit range, reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    // A number reads as the default.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    // Bytes that are not UTF-8 are stored as U+FFFD, as JSON text must be UTF-8.
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;

    const std::filesystem::path& FilePath() const { return file_; }
    std::filesystem::path BadFilePath() const;

private:
    // Wider than int so that out-of-range numbers in the file survive a rewrite.
    using Value = std::variant<std::int64_t, std::string>;

    void Load();
    void Discard(const std::string& problem);
    Result<> Save() override;
    void Store(const std::string& key, Value value);

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace lf
