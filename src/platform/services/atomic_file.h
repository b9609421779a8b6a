#pragma once
// Replaces a file so that a crash or kill at any moment leaves either the old or the new
// contents: write a temporary file beside it, fsync it, rename it over `path`, fsync the folder.
//
// The temporary file is `<path>.<pid>.tmp`, so two games sharing a data folder never write
// into each other's. It is created fresh (O_EXCL) and never through a link: a link or any
// other thing planted under that name is removed (the link itself, never what it points to)
// and the file created anew, so a write cannot land outside the folder.
#include <sys/types.h>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace lf {

// A failure names the file and what went wrong; the old file is then untouched and no
// temporary file is left behind.
Result<> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// The temporary file this process writes before the rename.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Removes the temporary files that runs killed in the middle of a write of `path` left
// beside it: `<path>.<pid>.tmp` whose process is gone. Only regular files of exactly that
// form go (never a link, nor what it points to, nor a folder); the temporary of a process
// that still runs, and this process's own, stay. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// Internal: the system calls of an atomic write, replaceable so that a test can watch their
// order or make one of them fail. Restore the defaults when done.
struct AtomicWriteCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
AtomicWriteCalls& AtomicWriteCallsInternal();
// Internal: writes all of `bytes` to `fd` through those calls, riding out short writes and EINTR.
bool WriteAllInternal(int fd, std::string_view bytes);
AtomicWriteCalls DefaultAtomicWriteCalls();

}  // namespace lf
