#include "platform/services/kept_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/json_file.h"
#include "platform/services/atomic_file.h"

namespace lf {

namespace {

DataError Failed(const std::filesystem::path& file, const std::string& what) {
    return Failure(file.string(), "", "", what);
}

// rename() would replace a kept copy; renameat2 with RENAME_NOREPLACE refuses instead. Where
// the system or file system lacks it, link + unlink does the same for a file; where there are
// no hard links either (the browser's storage), a look before the rename, since one game alone
// uses such a folder.
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

bool HoldsExactly(const std::filesystem::path& copy, std::string_view bytes) {
    Result<std::string> kept = ReadFileBytes(copy, bytes.size());
    return kept && *kept == bytes;
}

}  // namespace

std::filesystem::path KeptAsideName(const std::filesystem::path& file, int n) {
    std::filesystem::path name = file;
    name += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
    return name;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    for (int n = 1; n <= kMaxKeptAsideCopies; ++n) {
        const std::filesystem::path name = KeptAsideName(file, n);
        if (RenameWithoutReplacing(file, name) == 0) return name;
        if (errno != EEXIST && errno != ENOTEMPTY)
            return Failed(name, std::string("cannot move it there: ") + std::strerror(errno));
    }
    return Failed(file, "already " + std::to_string(kMaxKeptAsideCopies) + " copies kept aside");
}

Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view bytes) {
    for (int n = 1; n <= kMaxKeptAsideCopies; ++n) {
        const std::filesystem::path name = KeptAsideName(file, n);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST) return Failed(name, std::string("cannot create: ") + std::strerror(errno));
            if (HoldsExactly(name, bytes)) return name;  // this incident is already kept
            continue;
        }
        const bool written = WriteAllInternal(fd, bytes) && ::fsync(fd) == 0;
        const int error = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(name.c_str());
            return Failed(name, std::string("cannot write: ") + std::strerror(written ? errno : error));
        }
        return name;
    }
    return Failed(file, "already " + std::to_string(kMaxKeptAsideCopies) + " copies kept aside");
}

}  // namespace lf
