// The atomic write, watched call by call: the bytes reach the disk before the rename makes
// them the file, and a failure at any step leaves the old file and no temporary one.
#include "platform/services/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/services/scratch_dir.h"

namespace lf {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Records the calls in order and fails the one named in `failing`.
struct CallWatch {
    static inline std::vector<std::string> calls;
    static inline std::string failing;

    CallWatch() {
        calls.clear();
        failing.clear();
        AtomicWriteCallsInternal() = {
            [](int fd, const void* bytes, size_t count) -> ssize_t {
                calls.push_back("write");
                if (failing == "write") return errno = ENOSPC, -1;
                return ::write(fd, bytes, count);
            },
            [](int fd) {
                calls.push_back("fsync");
                if (failing == "fsync") return errno = EIO, -1;
                return ::fsync(fd);
            },
            [](const char* from, const char* to) {
                calls.push_back("rename");
                if (failing == "rename") return errno = EXDEV, -1;
                return ::rename(from, to);
            },
        };
    }
    ~CallWatch() { AtomicWriteCallsInternal() = DefaultAtomicWriteCalls(); }
};

TEST(AtomicWrite, FlushesTheTemporaryFileBeforeTheRename) {
    ScratchDir dir;
    CallWatch watch;
    ASSERT_TRUE(WriteFileAtomically(dir / "f.json", "{\"a\": 1}").Ok());
    // The file's fsync, the rename, then the folder's fsync that makes the rename last.
    EXPECT_EQ(CallWatch::calls, (std::vector<std::string>{"write", "fsync", "rename", "fsync"}));
    EXPECT_EQ(ReadFile(dir / "f.json"), "{\"a\": 1}");
}

TEST(AtomicWrite, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryOne) {
    const struct {
        const char* step;
        std::vector<std::string> calls;  // nothing is renamed after a failed write or flush
        const char* message;
    } cases[] = {
        {"write", {"write"}, "cannot write: No space left on device"},
        {"fsync", {"write", "fsync"}, "cannot write: Input/output error"},
        {"rename", {"write", "fsync", "rename"}, "cannot replace: Invalid cross-device link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ScratchDir dir;
        WriteFile(dir / "f.json", "old");
        CallWatch watch;
        CallWatch::failing = c.step;
        const Result<> written = WriteFileAtomically(dir / "f.json", "new");
        ASSERT_FALSE(written.Ok());
        EXPECT_NE(written.Message().find(c.message), std::string::npos) << written.Message();
        EXPECT_EQ(CallWatch::calls, c.calls);
        EXPECT_EQ(ReadFile(dir / "f.json"), "old");
        EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(dir / "f.json")));
    }
}

}  // namespace
}  // namespace lf
