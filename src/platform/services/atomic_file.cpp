#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include "platform/web/browser_storage.h"
#endif

namespace lf {

namespace {

// "<file>: cannot write: No space left on device".
DataError FileFailure(const char* what, const std::filesystem::path& path, int error) {
    return Failure(path.string(), "", "", std::string(what) + ": " + std::strerror(error));
}

// A new regular file of our own at `tmp`. Whatever is already there (a leftover of a killed
// run with our pid, or a planted link) is unlinked first; unlink removes a link, never its target.
int CreateFresh(const std::filesystem::path& tmp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0644);
    return fd;
}

}  // namespace

// write() may write less than asked and may be interrupted; loop until all is out.
bool WriteAllInternal(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = AtomicWriteCallsInternal().write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

AtomicWriteCalls DefaultAtomicWriteCalls() { return {&::write, &::fsync, &::rename}; }

AtomicWriteCalls& AtomicWriteCallsInternal() {
    static AtomicWriteCalls calls = DefaultAtomicWriteCalls();
    return calls;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += "." + std::to_string(::getpid()) + ".tmp";
    return tmp;
}

namespace {

// The pid of a `<file>.<pid>.tmp` name: decimal digits without a sign or a leading zero, as
// TemporaryPathFor writes them; 0 for any other name.
pid_t PidOfTemporary(std::string_view name, std::string_view file) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= file.size() + 1 + kSuffix.size() || !name.starts_with(file) || name[file.size()] != '.' ||
        !name.ends_with(kSuffix))
        return 0;
    const std::string_view digits = name.substr(file.size() + 1, name.size() - file.size() - 1 - kSuffix.size());
    if (digits.front() == '0') return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// Whether no process `pid` exists. One that exists but is not ours to signal still runs.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

int RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string file = path.filename().string();
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = PidOfTemporary(it->path().filename().native(), file);
        if (pid == 0 || pid == ::getpid() || !ProcessGone(pid)) continue;
        // lstat: a link is looked at itself, and unlink removes a name, never a link's target.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

Result<> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const AtomicWriteCalls& calls = AtomicWriteCallsInternal();
    const std::filesystem::path tmp = TemporaryPathFor(path);
    int fd = CreateFresh(tmp);
    if (fd < 0) return FileFailure("cannot create", tmp, errno);

    // The bytes must be on the disk before the rename makes them the file: a rename that
    // reaches the disk first would leave an empty file after a power cut.
    if (!WriteAllInternal(fd, contents) || calls.fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return FileFailure("cannot write", tmp, error);
    }
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        return FileFailure("cannot write", tmp, error);
    }
    if (calls.rename(tmp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        return FileFailure("cannot replace", path, error);
    }
#if defined(__EMSCRIPTEN__)
    // In a page the file system lives in memory: the browser's storage gets it with the sync.
    SyncBrowserStorage();
#endif
    // The rename itself lives in the folder; sync it too so it survives a power cut. A folder
    // that cannot be opened or synced (some file systems) does not undo the write.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)calls.fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace lf
