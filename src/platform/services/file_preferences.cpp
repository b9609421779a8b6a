#include "platform/services/file_preferences.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace lf {

namespace {

// Preferences are one flat object; deeper nesting is refused before it is parsed.
constexpr int kMaxPreferenceDepth = 8;

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A stored value, or why it cannot be kept. Fills `out` on success.
Result<> ReadValue(const std::string& key, const nlohmann::json& json, std::variant<std::int64_t, std::string>& out) {
    switch (json.type()) {
        case nlohmann::json::value_t::string:
            out = json.get<std::string>();
            return {};
        case nlohmann::json::value_t::number_integer:
            out = json.get<std::int64_t>();
            return {};
        case nlohmann::json::value_t::number_unsigned:
            if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Failure("the value of \"" + key + "\" (" + json.dump() + ") is too large");
            out = json.get<std::int64_t>();
            return {};
        case nlohmann::json::value_t::number_float:
            return Failure("the value of \"" + key + "\" (" + json.dump() + ") is not a whole number");
        default:
            return Failure("the value of \"" + key + "\" is " + std::string(json.type_name()) +
                           ", not a whole number or a string");
    }
}

}  // namespace

FilePreferences::FilePreferences(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / "prefs.json") {
    Load();
}

std::filesystem::path FilePreferences::BadFilePath() const {
    std::filesystem::path bad = file_;
    bad += ".bad";
    return bad;
}

void FilePreferences::Load() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        Log::Error("preferences: cannot create the data folder " + dataDir_.string() + ": " + ec.message() +
                   "; preferences will not be saved");
        return;
    }
    if (!std::filesystem::exists(file_, ec)) return;  // first launch: defaults

    if (!std::filesystem::is_regular_file(file_, ec)) {
        Discard("is not a regular file");
        return;
    }
    Result<std::string> text = ReadFileBytes(file_, kMaxSmallFileBytes);
    if (!text) {
        Discard("cannot be read (" + std::move(text).Error().what + ")");
        return;
    }
    if (IsBlank(*text)) return;

    Result<nlohmann::json> parsed = ParseJson(*text, kMaxPreferenceDepth);
    if (!parsed) {
        Discard("is not valid JSON (" + std::move(parsed).Error().what + ")");
        return;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        Discard("is " + std::string(root.type_name()) + ", not a JSON object");
        return;
    }
    std::map<std::string, Value> loaded;
    for (const auto& [key, json] : root.items()) {
        Value value;
        if (const Result<> read = ReadValue(key, json, value); !read) {
            Discard(read.Message());
            return;
        }
        loaded.emplace(key, std::move(value));
    }
    values_ = std::move(loaded);
}

void FilePreferences::Discard(const std::string& problem) {
    values_.clear();
    std::error_code ec;
    const std::filesystem::path bad = BadFilePath();
    std::filesystem::rename(file_, bad, ec);
    if (ec) {
        Log::Error("preferences: " + file_.string() + " " + problem + "; using defaults (could not move it to " +
                   bad.string() + ": " + ec.message() + ")");
        return;
    }
    Log::Error("preferences: " + file_.string() + " " + problem + "; kept it as " + bad.string() +
               " and using defaults");
}

Result<> FilePreferences::Save() {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            root[key] = *number;
        else
            root[key] = std::get<std::string>(value);
    }
    // `replace` turns bytes that are not UTF-8 into U+FFFD instead of throwing.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    Result<> written = WriteFileAtomically(file_, text);
    if (!written) Log::Error("preferences: not saved: " + written.Message());
    return written;
}

void FilePreferences::Store(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;  // nothing changed, nothing to write
    values_[key] = std::move(value);
    Changed();
}

int FilePreferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* number = std::get_if<std::int64_t>(&it->second);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*number);
}

void FilePreferences::SetInt(const std::string& key, int value) { Store(key, std::int64_t{value}); }

std::string FilePreferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : defaultValue;
}

void FilePreferences::SetString(const std::string& key, const std::string& value) { Store(key, value); }

bool FilePreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void FilePreferences::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) Changed();
}

}  // namespace lf
