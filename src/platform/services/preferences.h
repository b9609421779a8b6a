/*
 * Defines the interface through which settings are read and written by key, and an implementation
 * backed by a map. A key holds one value, an integer or a string, and the last setter decides
 * which. Getters never fail: a missing key or a value of the other type yields the caller's
 * default.
 */
#pragma once
// The persistent key-value store of integers and strings.
#include <map>
#include <string>
#include <variant>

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
};

// Kept in memory only: tests, and runs without a data directory.
class MemoryPreferences : public Preferences {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        // get_if gives null when the key holds a string, so no exception is thrown.
        const int* v = std::get_if<int>(&it->second);
        return v ? *v : defaultValue;
    }
    // Assignment also replaces a string under the same key, changing the type it holds.
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : defaultValue;
    }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }

private:
    std::map<std::string, std::variant<int, std::string>> values_;
};

}  // namespace lf
