#pragma once
// The outcome of an operation that can fail on data: a file, a preference, a command-line value.
// A failure names where it happened (file, object path, field) and what was wrong, and formats
// as "file: path: field: what", leaving out the parts that are empty. Success holds no message
// and costs one null pointer; only a failure allocates.
//
//   Result<> LoadLevel(...);                 // nothing to hand back
//   Result<nlohmann::json> ReadJson(...);    // a value on success
//   auto doc = ReadJson(file);
//   if (!doc) return std::move(doc).InField("scene");  // passes the failure on, adding context
//
// Programmer errors (a stale handle, a call in the wrong phase) are assertions, never Results.
#include <cassert>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lf {

// Where a failure happened and what was wrong.
struct DataError {
    std::string file;
    std::string path;   // object path inside the file ("Canvas/HUD/LevelText"), or empty
    std::string field;  // field or key, or empty
    std::string what;

    // "file: path: field: what", without the empty parts.
    std::string Message() const {
        std::string out;
        for (const std::string* part : {&file, &path, &field, &what}) {
            if (part->empty()) continue;
            if (!out.empty()) out += ": ";
            out += *part;
        }
        return out;
    }

    // Fills a part the inner code could not know; a part already set is kept.
    DataError& InFile(std::string f) { if (file.empty()) file = std::move(f); return *this; }
    DataError& AtPath(std::string p) { if (path.empty()) path = std::move(p); return *this; }
    DataError& InField(std::string f) { if (field.empty()) field = std::move(f); return *this; }
    // Puts the field the inner code named inside an outer one: "color" inside "materials[0]"
    // becomes "materials[0].color", "[2]" inside "pieces" becomes "pieces[2]".
    DataError& WithinField(std::string_view outer) {
        if (outer.empty()) return *this;
        field = field.empty() ? std::string(outer) : std::string(outer) + (field.front() == '[' ? "" : ".") + field;
        return *this;
    }
};

// The failure of an operation: DataError with every part named.
inline DataError Failure(std::string file, std::string path, std::string field, std::string what) {
    return DataError{std::move(file), std::move(path), std::move(field), std::move(what)};
}
// What was wrong, for the caller to name the file, path and field around it.
inline DataError Failure(std::string what) { return DataError{{}, {}, {}, std::move(what)}; }

template <class T = void>
class [[nodiscard]] Result;

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;  // success
    Result(DataError error) : error_(std::make_unique<DataError>(std::move(error))) {}

    bool Ok() const { return !error_; }
    explicit operator bool() const { return Ok(); }

    // Only on failure.
    const DataError& Error() const& { assert(error_); return *error_; }
    DataError Error() && { assert(error_); return std::move(*error_); }
    // Empty on success.
    std::string Message() const { return error_ ? error_->Message() : std::string(); }

    // Fill in what the inner code could not know (the file it was reading, the object).
    Result&& InFile(std::string f) && { if (error_) error_->InFile(std::move(f)); return std::move(*this); }
    Result&& AtPath(std::string p) && { if (error_) error_->AtPath(std::move(p)); return std::move(*this); }
    Result&& InField(std::string f) && { if (error_) error_->InField(std::move(f)); return std::move(*this); }
    Result&& WithinField(std::string_view outer) && { if (error_) error_->WithinField(outer); return std::move(*this); }

private:
    std::unique_ptr<DataError> error_;
};

// A value on success, a DataError on failure.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(DataError error) : error_(std::make_unique<DataError>(std::move(error))) {}

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Only on success.
    T& Value() & { assert(value_); return *value_; }
    const T& Value() const& { assert(value_); return *value_; }
    T&& Value() && { assert(value_); return std::move(*value_); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    // Only on failure.
    const DataError& Error() const& { assert(error_); return *error_; }
    DataError Error() && { assert(error_); return std::move(*error_); }
    std::string Message() const { return error_ ? error_->Message() : std::string(); }

    // The failure passed on as a value-less Result (success when there was a value).
    operator Result<>() && { return error_ ? Result<>(std::move(*error_)) : Result<>(); }

    Result&& InFile(std::string f) && { if (error_) error_->InFile(std::move(f)); return std::move(*this); }
    Result&& AtPath(std::string p) && { if (error_) error_->AtPath(std::move(p)); return std::move(*this); }
    Result&& InField(std::string f) && { if (error_) error_->InField(std::move(f)); return std::move(*this); }
    Result&& WithinField(std::string_view outer) && { if (error_) error_->WithinField(outer); return std::move(*this); }

private:
    std::optional<T> value_;
    std::unique_ptr<DataError> error_;  // null on success
};

}  // namespace lf
