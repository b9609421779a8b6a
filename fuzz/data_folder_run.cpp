#include "data_folder_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/file_analytics.h"
#include "platform/services/file_preferences.h"
#include "platform/services/kept_aside.h"
#include "platform/services/stored_number.h"

namespace lf::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOpsMark = "\n#ops\n";
constexpr std::string_view kLevelsEnd =
    "g CurrentLevelNumber\ni CurrentLevelNumber 2\ng GAmount\ns GAmount 1501\nr\ng CurrentLevelNumber\ng GAmount";
constexpr int kAbsent = 123456789;  // the default asked for, to tell it from any stored value
const std::string kAbsentText = "\x01none";
constexpr std::string_view kOutside = "outside the data folder\n";

// What a key reads as: whether it is there, as text and as a number.
struct Reading {
    bool has = false;
    std::string text;
    int number = kAbsent;
    bool operator==(const Reading&) const = default;
};

using Written = std::optional<std::variant<int, std::string>>;  // nullopt: deleted

// What reads of a value written this run must give. Text is stored as UTF-8 (bytes that are
// not become U+FFFD), so after a restart `onDisk` text is that.
Reading ReadingOf(const Written& w, bool onDisk) {
    if (!w) return {false, kAbsentText, kAbsent};
    if (const int* n = std::get_if<int>(&*w)) return {true, std::to_string(*n), *n};
    std::string text = std::get<std::string>(*w);
    if (onDisk)
        text =
            nlohmann::json::parse(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                .get<std::string>();
    const std::optional<std::int64_t> number = WholeNumberFromText(text);
    const std::optional<int> in32 = number ? AsInt32(*number) : std::nullopt;
    return {true, text, in32.value_or(kAbsent)};
}

Reading Read(const FilePreferences& prefs, const std::string& key) {
    return {prefs.HasKey(key), prefs.GetString(key, kAbsentText), prefs.GetInt(key, kAbsent)};
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == 'n') {
            out += '\n', ++i;
        } else if (text[i + 1] == 'x' && i + 3 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            out += static_cast<char>(std::strtol(std::string(text.substr(i + 2, 2)).c_str(), nullptr, 16)), i += 3;
        } else {
            out += text[i + 1], ++i;
        }
    }
    return out;
}

// Keys as the game has them: printable ASCII, since a key is stored as JSON text too.
bool UsableKey(const std::string& key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string ReadAll(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // a pipe would block
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return {};
    std::string out;
    char buffer[1 << 14];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
    return out;
}

// The inode of a regular file at `file`, or 0: a save puts a new file in place of the old.
ino_t FileIdentity(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_ino : 0;
}

// Steps of a save that fail once, where an op asks for it.
int g_failRenames = 0, g_failFsyncs = 0, g_failWrites = 0;
int FailingRename(const char* from, const char* to) {
    if (g_failRenames > 0 && g_failRenames--) return errno = EIO, -1;
    return ::rename(from, to);
}
// Whether a save survives a power cut is not what a run checks, and a real fsync costs
// milliseconds: the calls the save makes still succeed or fail as they would.
int FailingFsync(int) {
    if (g_failFsyncs > 0 && g_failFsyncs--) return errno = EIO, -1;
    return 0;
}
ssize_t FailingWrite(int fd, const void* bytes, size_t count) {
    if (g_failWrites > 0 && g_failWrites--) return errno = ENOSPC, -1;
    return ::write(fd, bytes, count);
}

// The log lines since the store opened, to find the bad files it kept aside.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

bool SaysKeptAside(const std::string& line) {
    for (std::string_view said : {"kept it as ", "kept a copy of the file as ", "the file is kept as "})
        if (line.find(said) != std::string::npos) return true;
    return false;
}

struct Op {
    char code = 0;
    std::string key;
    std::string value;  // unescaped
};

Op Parse(std::string_view line) {
    Op op;
    if (line.empty()) return op;
    op.code = line[0];
    const std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
    if (op.code == 'w') {
        op.value = Unescaped(rest);
        return op;
    }
    const size_t space = rest.find(' ');
    op.key = std::string(rest.substr(0, space));
    if (space != std::string_view::npos) op.value = Unescaped(rest.substr(space + 1));
    return op;
}

class FolderRun {
public:
    FolderRun() : dir_(ScratchFolder() / "data"), outside_(ScratchFolder() / "outside.txt") {
        fs::create_directories(dir_);
        WriteBytes(outside_, kOutside);
        for (const char* key : {"CurrentLevelNumber", "CurrentSceneIndex", "GAmount", "BestLevelNumber"})
            keys_.insert(key);
    }

    std::string fault_;

    void Run(std::string_view file, std::string_view script) {
        WriteBytes(File(), file);
        // Every key the file or the ops name is watched, so a key lost to another's write is seen.
        try {
            const nlohmann::json doc = nlohmann::json::parse(file);
            if (doc.is_object())
                for (const auto& [key, value] : doc.items()) Watch(key);
        } catch (...) {}
        // A run of the game makes a few hundred changes at most; a stretch repeated with its ops
        // in it would otherwise make a hundred thousand saves.
        constexpr size_t kMostOps = 256;
        std::vector<Op> ops;
        while (ops.size() < kMostOps) {
            const size_t at = script.find('\n');
            ops.push_back(Parse(script.substr(0, at)));
            if (at == std::string_view::npos) break;
            script.remove_prefix(at + 1);
        }
        for (const Op& op : ops) Watch(op.key);
        Open();
        for (const Op& op : ops) Do(op);
        Close();
        Check(ReadAll(outside_) == kOutside, "a file outside the data folder was written");
        for (const std::string& bytes : badFiles_) Check(Kept(bytes), "a bad file's copy is gone");
        if (!plantedFolder_.empty()) Check(Kept(plantedFolder_, true), "a folder at prefs.json lost its file");
    }

private:
    // The first broken promise is the run's answer; the run goes on, harmlessly.
    void Check(bool ok, const char* promise) {
        if (!ok && fault_.empty()) fault_ = promise;
    }

    void Watch(const std::string& key) {
        if (UsableKey(key) && keys_.size() < 64) keys_.insert(key);
    }

    fs::path File() const { return dir_ / "prefs.json"; }

    void Open() {
        const bool wasFile = FileIdentity(File()) != 0;
        const std::string bytes = ReadAll(File());
        LogLines().clear();
        prefs_ = std::make_unique<FilePreferences>(dir_);
        std::map<std::string, Reading> now;
        for (const std::string& key : keys_) now[key] = Read(*prefs_, key);
        // The file's bytes are kept aside when the store found it bad (the reads above find bad values).
        for (const std::string& line : LogLines())
            if (wasFile && SaysKeptAside(line)) badFiles_.insert(bytes);
        if (known_)
            for (const std::string& key : keys_)
                Check(now[key] == disk_[key], "a start read other values than were saved");
        disk_ = memory_ = saved_ = now;
        known_ = true;
        identity_ = FileIdentity(File());
    }

    void Close() {
        batch_.reset();  // an open batch writes as it ends
        Saved();
        prefs_.reset();
    }

    // After a change: when a new file took the old one's place, the save reached the disk.
    void Saved() {
        const ino_t now = FileIdentity(File());
        if (known_ && now != 0 && now != identity_) disk_ = saved_;
        identity_ = now;
    }

    void Set(const std::string& key, const Written& value) {
        memory_[key] = ReadingOf(value, false);
        saved_[key] = ReadingOf(value, true);
    }

    // What we put at prefs.json ourselves: the next start reads it afresh.
    void Replace() {
        std::error_code ec;
        fs::remove_all(File(), ec);
        plantedFolder_.clear();
        known_ = false;
    }

    void Do(const Op& op) {
        const bool keyed = op.code == 'i' || op.code == 's' || op.code == 'd' || op.code == 'g';
        if (keyed && !keys_.count(op.key)) return;
        switch (op.code) {
            case 'i': {
                const long long n = std::strtoll(op.value.c_str(), nullptr, 10);
                const int v = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
                prefs_->SetInt(op.key, v);
                Set(op.key, v);
                break;
            }
            case 's':
                prefs_->SetString(op.key, op.value);
                Set(op.key, op.value);
                break;
            case 'd':
                prefs_->DeleteKey(op.key);
                Set(op.key, std::nullopt);
                break;
            case 'g':
                Check(Read(*prefs_, op.key) == memory_[op.key], "a value read back is not what was written");
                return;
            case 'b':
            case 'B':
                if (batch_) return;
                restores_ = op.code == 'B';
                beforeBatch_ = memory_, savedBeforeBatch_ = saved_;
                batch_ =
                    std::make_unique<PreferenceBatch>(*prefs_, restores_ ? PreferenceBatch::OnFailure::RestoreValues
                                                                         : PreferenceBatch::OnFailure::KeepValues);
                return;
            case 'c': {
                if (!batch_) return;
                const bool committed = batch_->Commit().Ok();
                batch_.reset();
                if (!committed && restores_) memory_ = beforeBatch_, saved_ = savedBeforeBatch_;
                break;
            }
            case 'r':
                Close();
                Open();
                return;
            case 'w':
                Replace();
                WriteBytes(File(), op.value);
                return;
            case 'f':
                g_failRenames = 1;
                return;
            case 'F':
                g_failFsyncs = 1;
                return;
            case 'W':
                g_failWrites = 1;
                return;
            case 'L':
                PlantLink(TemporaryPathFor(File()), outside_);
                return;
            case 'P':
                PlantPipe(TemporaryPathFor(File()));
                return;
            case 'l':
                Replace();
                PlantLink(File(), outside_);
                return;
            case 'p':
                Replace();
                PlantPipe(File());
                return;
            case 'D': {
                Replace();
                std::error_code ec;
                fs::create_directories(File(), ec);
                plantedFolder_ = "a planted folder " + std::to_string(++planted_);
                WriteBytes(File() / "keep.txt", plantedFolder_);
                return;
            }
            case 'a':
                FileAnalytics(dir_, "fuzz").LevelStarted(1);
                return;
            case 'A':
                PlantLink(dir_ / "analytics.ndjson", outside_);
                return;
            case 'q':
                PlantPipe(dir_ / "analytics.ndjson");
                return;
            default:
                return;
        }
        if (!batch_) Saved();
    }

    // Whether `bytes` are kept: in a kept-aside file, or (a planted folder) in its keep.txt.
    bool Kept(const std::string& bytes, bool folder = false) const {
        for (int n = 1; n <= kMaxKeptAsideCopies; ++n) {
            const fs::path kept = KeptAsideName(File(), n);
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(kept, ec))) break;
            if (ReadAll(folder ? kept / "keep.txt" : kept) == bytes) return true;
        }
        return folder && ReadAll(File() / "keep.txt") == bytes;
    }

    fs::path dir_, outside_;
    std::set<std::string> keys_;
    std::unique_ptr<FilePreferences> prefs_;
    std::unique_ptr<PreferenceBatch> batch_;
    bool restores_ = false;
    // What the store reads now; what a start reads after the next save; what a start reads.
    std::map<std::string, Reading> memory_, saved_, disk_;
    std::map<std::string, Reading> beforeBatch_, savedBeforeBatch_;
    bool known_ = false;  // false once the file was changed behind the store's back
    ino_t identity_ = 0;
    std::set<std::string> badFiles_;
    std::string plantedFolder_;
    int planted_ = 0;
};

}  // namespace

std::string RunDataFolder(std::string_view input) {
    const std::string text = Expanded(input);
    Fresh();
    g_failRenames = g_failFsyncs = g_failWrites = 0;
    const AtomicWriteCalls previousCalls = AtomicWriteCallsInternal();
    AtomicWriteCallsInternal() = {&FailingWrite, &FailingFsync, &FailingRename};
    Log::Sink previousSink = Log::SetSink([](LogLevel, std::string_view line) { LogLines().emplace_back(line); });
    FolderRun run;
    const size_t at = text.find(kOpsMark);
    const std::string_view all = text;
    if (at == std::string::npos)
        run.Run(all, kLevelsEnd);
    else
        run.Run(all.substr(0, at), all.substr(at + kOpsMark.size()));
    Log::SetSink(std::move(previousSink));
    AtomicWriteCallsInternal() = previousCalls;
    LogLines().clear();
    return run.fault_;
}

}  // namespace lf::fuzz
