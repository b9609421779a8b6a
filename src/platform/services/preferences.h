#pragma once
// The persistent key-value store of integers and strings.
//
// Every change is saved at once, as one atomic write of the whole store. To save several
// changes as one write (a purchase and the wallet, the next scene and the level number), make
// them inside a PreferenceBatch: a kill then leaves either all of them on disk or none.
//
//   {
//       PreferenceBatch batch(prefs);
//       prefs.SetString("GAmount", "120");
//       prefs.SetInt("OwnedSkin3", 1);
//       if (const Result<> saved = batch.Commit(); !saved) ...;  // already on the log
//   }   // a batch left without Commit commits here
//
// Reads inside a batch see its changes at once. Batches nest: an inner batch's Commit writes
// nothing and the outermost one writes everything, so a helper that batches its own keys can
// be called from inside a bigger batch. A failed write leaves the old file on disk and the new
// values in memory, as a failed single change does; an undoable batch (a purchase, which must
// not count unless it is saved) puts the values back as they were instead.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/result.h"
#include "platform/services/stored_number.h"

namespace lf {

class Preferences {
public:
    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~Preferences() = default;
    // Default arguments follow the static type of the call, so overrides should repeat the same
    // default.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    // Internal: PreferenceBatch calls these. EndBatch writes when the outermost batch ends
    // with changes made inside it.
    void BeginBatch() { ++batchDepth_; }
    Result<> EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }
    // Internal: an undoable batch keeps the values as it opens and, when its write fails, puts
    // them back without writing (the disk still holds them).
    virtual void KeepValuesInternal() = 0;
    virtual void RestoreKeptValuesInternal() = 0;

protected:
    // The setters call this after changing a value: saves at once, or when the batch ends.
    void Changed();
    // Writes the whole store; reports its own failure on the log.
    virtual Result<> Save() { return {}; }

private:
    int batchDepth_ = 0;
    bool unsaved_ = false;
};

// Changes made while it is open are saved together in one write (see above).
class PreferenceBatch {
public:
    // Undoable: a failed write of the outermost batch also puts the values back as they were.
    enum class OnFailure { KeepValues, RestoreValues };

    explicit PreferenceBatch(Preferences& prefs, OnFailure onFailure = OnFailure::KeepValues)
        : prefs_(&prefs), restores_(onFailure == OnFailure::RestoreValues && !prefs.InBatch()) {
        if (restores_) prefs.KeepValuesInternal();
        prefs.BeginBatch();
    }
    ~PreferenceBatch() {
        if (prefs_) (void)prefs_->EndBatch();
    }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    // Ends the batch: the outermost writes every change in one atomic write and says whether it
    // is on disk; an inner one leaves the writing to the outermost and succeeds.
    Result<> Commit() {
        Preferences* prefs = prefs_;
        prefs_ = nullptr;
        if (!prefs) return {};
        Result<> saved = prefs->EndBatch();
        if (!saved && restores_) prefs->RestoreKeptValuesInternal();
        return saved;
    }

private:
    Preferences* prefs_;
    bool restores_;  // undoable and outermost
};

// Kept in memory only: tests, and runs without a data directory.
class MemoryPreferences : public Preferences {
public:
    // Text is read as a number where its meaning is plain, as the file store does.
    int GetInt(const std::string& key, int defaultValue = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if (const int* v = std::get_if<int>(&it->second)) return *v;
        const std::optional<std::int64_t> number = WholeNumberFromText(std::get<std::string>(it->second));
        return number ? AsInt32(*number).value_or(defaultValue) : defaultValue;
    }
    void SetInt(const std::string& key, int value) override { Store(key, value); }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if (const int* v = std::get_if<int>(&it->second)) return std::to_string(*v);
        return std::get<std::string>(it->second);
    }
    void SetString(const std::string& key, const std::string& value) override { Store(key, value); }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override {
        if (values_.erase(key) != 0) Changed();
    }
    void KeepValuesInternal() override { kept_ = values_; }
    void RestoreKeptValuesInternal() override { values_ = kept_; }

protected:
    using Value = std::variant<int, std::string>;
    const std::map<std::string, Value>& Values() const { return values_; }

private:
    void Store(const std::string& key, Value value) {
        auto it = values_.find(key);
        if (it != values_.end() && it->second == value) return;
        values_[key] = std::move(value);
        Changed();
    }

    std::map<std::string, Value> values_;
    std::map<std::string, Value> kept_;  // by an undoable batch
};

}  // namespace lf
