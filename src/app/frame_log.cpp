/*
 * Writes frame timings as comma-separated rows through one stdio stream; Write checks no result,
 * so a failed row surfaces only in Close.
 */
#include "app/frame_log.h"

#include <cerrno>
#include <cstring>

namespace lf {

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

bool FrameLog::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::fputs("frame,ms,work_ms\n", file_);
    return true;
}

void FrameLog::Write(std::int64_t frame, double ms, double workMs) {
    if (file_) std::fprintf(file_, "%lld,%.3f,%.3f\n", static_cast<long long>(frame), ms, workMs);
}

bool FrameLog::Close(std::string& error) {
    if (!file_) return true;
    // Asked before fclose, after which the stream may not be touched; fclose can still fail
    // flushing the last buffered rows, so both results count.
    const bool failed = std::ferror(file_) != 0;
    const int closed = std::fclose(file_);
    // Cleared on failure too, so the destructor cannot close it again.
    file_ = nullptr;
    if (failed || closed != 0) {
        error = "writing '" + path_ + "' failed: " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

}  // namespace lf
