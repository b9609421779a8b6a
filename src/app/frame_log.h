#pragma once
// --frame-log FILE: one line per windowed frame, so hitches can be found afterwards. The file
// is plain text, a header line and then
//   frame,ms,work_ms
//   1,16.712,4.031
// where `ms` is the wall time from this frame's start to the next one's (what the player sees)
// and `work_ms` the part of it spent stepping, drawing and presenting (without the wait the
// frame-rate cap adds). Lines go through stdio's buffer: a frame allocates nothing.
#include <cstdint>
#include <cstdio>
#include <string>

namespace lf {

class FrameLog {
public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Creates or truncates `path` and writes the header; false with `error` naming the file
    // and the reason when it cannot.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(std::int64_t frame, double ms, double workMs);
    // Flushes and closes; false with `error` when any line could not be written (a full disk).
    bool Close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace lf
