#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
