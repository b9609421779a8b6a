#pragma once
// Preferences kept in `<data-dir>/prefs.json`: one JSON object, key -> whole number or string.
// Read once at construction, written atomically on every change (once per PreferenceBatch).
//
// Nothing the file holds is lost without a copy, and the player's progress is not thrown away
// for a value that has nothing to do with it:
// - A missing or empty file means defaults.
// - A file that is not such an object (unreadable, not JSON, a list) is moved aside whole to
//   `prefs.json.bad` (then `.bad.2`, `.bad.3`: a kept copy is never replaced) and the store
//   starts from defaults.
// - A value whose meaning is plain is read as such: 500.0 as 500, the text "+500" or " 500" as
//   the number 500 where a number is asked for, the number 500 as "500" where text is.
// - A value that cannot be one (true, null, a list, 1.5) is dropped, a copy of the file is kept
//   aside and the other values are kept. A value read as a number that is none ("lots", a
//   number past the 32-bit range) reads as the default and the file is copied aside the same way.
// - When a bad file cannot be kept aside, this run saves nothing, so the only copy survives.
// Every such incident is one line on the log naming the file, the key and the kept copy.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "platform/services/preferences.h"

namespace lf {

class FilePreferences : public Preferences {
public:
    // Creates `dataDir` when it is missing.
    explicit FilePreferences(std::filesystem::path dataDir);

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    // Bytes that are not UTF-8 are stored as U+FFFD, as JSON text must be UTF-8.
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void KeepValuesInternal() override;
    void RestoreKeptValuesInternal() override;

    const std::filesystem::path& FilePath() const { return file_; }
    // False once a bad file could not be kept aside: nothing is written over it.
    bool Saving() const { return saving_; }

private:
    // Wider than int so that out-of-range numbers in the file survive a rewrite.
    using Value = std::variant<std::int64_t, std::string>;

    void Load();
    void MoveFileAside(const std::string& problem);
    // Copies the file as it was loaded aside, once per load; `problem` goes to the log.
    void KeepCopy(const std::string& problem) const;
    void ReportUnreadable(const std::string& key, const std::string& problem) const;
    Result<> Save() override;
    void Store(const std::string& key, Value value);

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::string loadedBytes_;
    std::set<std::string> unchangedSinceLoad_;  // keys that still hold what the file held
    // What an undoable batch puts back when its write fails.
    std::map<std::string, Value> keptValues_;
    std::set<std::string> keptUnchangedSinceLoad_;
    // Reads may find a bad value: what they keep aside and report, once.
    mutable std::filesystem::path keptCopy_;
    mutable std::set<std::string> reported_;
    mutable bool saving_ = true;
    mutable bool blockedSaveLogged_ = false;
};

}  // namespace lf
