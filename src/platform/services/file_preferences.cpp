/*
 * Holds integer and string settings in memory, backed by one JSON object in prefs.json. The
 * constructor loads the file, getters answer from the loaded values, and a set or delete that
 * alters something ends in Changed(). Save writes the full set back by atomic replacement. Stored
 * content that cannot be used is first kept under another name; if that fails, saving_ goes false
 * and Save refuses, so the only copy is not overwritten.
 */
#include "platform/services/file_preferences.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/message_text.h"
#include "platform/services/atomic_file.h"
#include "platform/services/kept_aside.h"
#include "platform/services/stored_number.h"

namespace lf {

namespace {

// Preferences are one flat object; deeper nesting is refused before it is parsed.
constexpr int kMaxPreferenceDepth = 8;

// True for a zero-length text as well, since there is then nothing to find.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string Quoted(const std::string& key) { return "\"" + EscapedForMessage(key) + "\""; }

// A stored value, or why it cannot be one. Fills `out` on success.
Result<> ReadValue(const std::string& key, const nlohmann::json& json, std::variant<std::int64_t, std::string>& out) {
    switch (json.type()) {
        case nlohmann::json::value_t::string:
            out = json.get<std::string>();
            return {};
        case nlohmann::json::value_t::number_integer:
            out = json.get<std::int64_t>();
            return {};
        // The parser gives non-negative integers this type, so a plain 3 arrives here.
        // 9223372036854775807 still fits; one more is refused, as the signed conversion below
        // could not hold it.
        case nlohmann::json::value_t::number_unsigned:
            if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Failure(Quoted(key) + " (" + json.dump() + ") is too large");
            out = json.get<std::int64_t>();
            return {};
        case nlohmann::json::value_t::number_float: {
            // 500.0 and 5e2 say 500; 1.5 is no whole number.
            const double number = json.get<double>();
            // The bound sits just under 2^63 (about 9.223e18), so the cast cannot overflow.
            if (std::trunc(number) == number && std::fabs(number) < 9.2e18) {
                out = static_cast<std::int64_t>(number);
                return {};
            }
            return Failure(Quoted(key) + " (" + json.dump() + ") is not a whole number");
        }
        default:
            return Failure(Quoted(key) + " is " + std::string(json.type_name()) + ", not a whole number or a string");
    }
}

}  // namespace

// file_ is built from the member dataDir_, because the parameter has been moved from by then; the
// class must therefore declare dataDir_ before file_.
FilePreferences::FilePreferences(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / "prefs.json") {
    Load();
    if (const int removed = RemoveStaleTemporaries(file_); removed > 0)
        Log::Info("preferences: removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                  " of " + file_.string() + " left by runs stopped in the middle of a save");
}

void FilePreferences::Load() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        Log::Error("preferences: cannot create the data folder " + dataDir_.string() + ": " + ec.message() +
                   "; preferences will not be saved");
        return;
    }
    // symlink_status looks at the link itself, so a link whose target is missing goes on to the
    // read instead of passing for a first launch.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;  // first launch: defaults

    Result<std::string> text = ReadFileBytes(file_, kMaxSmallFileBytes);
    if (!text) {
        MoveFileAside("cannot be read (" + std::move(text).Error().what + ")");
        return;
    }
    // A blank file counts as holding no preferences; the parser would reject it and have it moved
    // aside.
    if (IsBlank(*text)) return;

    Result<nlohmann::json> parsed = ParseJson(*text, kMaxPreferenceDepth);
    if (!parsed) {
        MoveFileAside("is unreadable: " + std::move(parsed).Error().what);
        return;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        MoveFileAside("is " + std::string(root.type_name()) + ", not a JSON object");
        return;
    }
    std::string problems;
    for (const auto& [key, json] : root.items()) {
        Value value;
        // One bad value costs just its own key: {"a":1,"b":true} loads a, and b goes into the
        // problem list.
        if (const Result<> read = ReadValue(key, json, value); !read) {
            problems += (problems.empty() ? "" : "; ") + read.Message();
            continue;
        }
        // Marks the value as the file's own, which ReportUnreadable checks before it blames the
        // file.
        unchangedSinceLoad_.insert(key);
        values_.emplace(key, std::move(value));
    }
    // Must come before KeepCopy, which makes its copy from these bytes.
    loadedBytes_ = std::move(*text);
    if (!problems.empty()) KeepCopy(problems + "; dropped, the other values are kept");
}

// For a file that is useless as a whole. Once it is moved, its name is free and a later save can
// write a new file there; if the move fails, the file stays put and saving stops.
void FilePreferences::MoveFileAside(const std::string& problem) {
    values_.clear();
    Result<std::filesystem::path> kept = MoveAside(file_);
    if (!kept) {
        saving_ = false;
        Log::Error("preferences: " + file_.string() + " " + problem + "; using defaults, and saving nothing this run " +
                   "so that it is not lost: it could not be kept aside (" + kept.Message() + ")");
        return;
    }
    Log::Error("preferences: " + file_.string() + " " + problem + "; kept it as " + kept->string() +
               " and using defaults");
}

// For a file with single bad values, which stays in place while a copy is made. The copy comes
// from the bytes read at load, because a save may have replaced the file by the time a getter
// finds a problem. After one success later problems just name that copy; after a failure the next
// problem tries again, though saving_ stays false.
void FilePreferences::KeepCopy(const std::string& problem) const {
    if (!keptCopy_.empty()) {
        Log::Error("preferences: " + file_.string() + ": " + problem + " (the file is kept as " + keptCopy_.string() +
                   ")");
        return;
    }
    Result<std::filesystem::path> kept = CopyAside(file_, loadedBytes_);
    if (!kept) {
        saving_ = false;
        Log::Error("preferences: " + file_.string() + ": " + problem + "; saving nothing this run so that the file " +
                   "is not lost: it could not be kept aside (" + kept.Message() + ")");
        return;
    }
    keptCopy_ = *kept;
    Log::Error("preferences: " + file_.string() + ": " + problem + "; kept a copy of the file as " +
               keptCopy_.string());
}

// Logs a key once, however often it is read: a second insert into reported_ fails. The bytes are
// kept at this point because a later set could overwrite the odd value for good.
void FilePreferences::ReportUnreadable(const std::string& key, const std::string& problem) const {
    // A value this run stored itself is no incident of the file's.
    if (!unchangedSinceLoad_.count(key) || !reported_.insert(key).second) return;
    KeepCopy(Quoted(key) + " " + problem + "; it reads as the default");
}

Result<> FilePreferences::Save() {
    if (!saving_) {
        DataError blocked = Failure(file_.string(), "", "", "not saved: the bad file could not be kept aside");
        // Every refused call returns the failure, but just the first is logged.
        if (!blockedSaveLogged_) Log::Error("preferences: " + blocked.Message());
        blockedSaveLogged_ = true;
        return blocked;
    }
    // Starts as an object so that an empty set is written as {}. A default json value would be
    // written as null, which Load moves aside as not an object.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            root[key] = *number;
        else
            root[key] = std::get<std::string>(value);
    }
    // `replace` turns bytes that are not UTF-8 into U+FFFD instead of throwing.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // Added before the size check, so the newline counts towards the limit Load reads with.
    text += '\n';
    // A file the next start would refuse to read would lose every value in it: keep the old one.
    if (text.size() > kMaxSmallFileBytes) {
        DataError tooLarge =
            Failure(file_.string(), "", "",
                    "not saved: the values would take " + std::to_string(text.size()) + " bytes, more than the " +
                        DescribeByteCount(kMaxSmallFileBytes) + " a start reads");
        Log::Error("preferences: " + tooLarge.Message());
        return tooLarge;
    }
    Result<> written = WriteFileAtomically(file_, text);
    if (!written) Log::Error("preferences: not saved: " + written.Message());
    return written;
}

void FilePreferences::Store(const std::string& key, Value value) {
    auto it = values_.find(key);
    // The comparison includes the type: the string "5" replaces a stored integer 5.
    if (it != values_.end() && it->second == value) return;  // nothing changed, nothing to write
    values_[key] = std::move(value);
    // The value and its mark are both updated before Changed() runs.
    unchangedSinceLoad_.erase(key);
    Changed();
}

// Accepts a number or a string that reads as one, then narrows it to 32 bits. A stored 3000000000
// exceeds 2147483647, so the default is returned and the key reported; the entry itself stays in
// values_, and a save writes it back.
int FilePreferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    std::optional<std::int64_t> number;
    if (const auto* stored = std::get_if<std::int64_t>(&it->second)) {
        number = *stored;
    } else {
        number = WholeNumberFromText(std::get<std::string>(it->second));
        if (!number) {
            ReportUnreadable(key, "(" + Quoted(std::get<std::string>(it->second)) + ") is not a whole number");
            return defaultValue;
        }
    }
    if (const std::optional<int> value = AsInt32(*number)) return *value;
    ReportUnreadable(key, "(" + std::to_string(*number) + ") is outside the 32-bit range");
    return defaultValue;
}

void FilePreferences::SetInt(const std::string& key, int value) { Store(key, std::int64_t{value}); }

// A stored number is no error here: 7 reads as "7".
std::string FilePreferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const auto* number = std::get_if<std::int64_t>(&it->second)) return std::to_string(*number);
    return std::get<std::string>(it->second);
}

void FilePreferences::SetString(const std::string& key, const std::string& value) { Store(key, value); }

bool FilePreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// Values and marks are copied together, since a mark is meaningful just for the value it was set
// with.
void FilePreferences::KeepValuesInternal() {
    keptValues_ = values_;
    keptUnchangedSinceLoad_ = unchangedSinceLoad_;
}

// Copies back without calling Changed() or writing the file; the kept set remains, so it can be
// restored again.
void FilePreferences::RestoreKeptValuesInternal() {
    values_ = keptValues_;
    unchangedSinceLoad_ = keptUnchangedSinceLoad_;
}

void FilePreferences::DeleteKey(const std::string& key) {
    unchangedSinceLoad_.erase(key);
    // Deleting a key that is not there changes nothing and so does not call Changed().
    if (values_.erase(key) != 0) Changed();
}

}  // namespace lf
