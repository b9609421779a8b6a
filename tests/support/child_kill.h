#pragma once
// What the kill tests of stored progress share: a child process that plays on a real store on
// disk and is SIGKILLed at a moment the test picks, then reaped.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace lf::test {

struct ChildEnd {
    bool killed = false;    // it was still running when the kill came
    bool finished = false;  // it ended by itself, with status 0
};

// Forks: the child runs `child` (which never returns; end it with _exit or exec). The parent
// runs `wait` with the child's pid, kills the child with SIGKILL and reaps it.
ChildEnd RunChildUntilKilled(const std::function<void()>& child, const std::function<void(pid_t)>& wait);

// For the child: replaces the process with `argv` (its output goes to /dev/null); exits 127
// when it cannot.
[[noreturn]] void ExecQuietly(const std::vector<std::string>& argv);

}  // namespace lf::test
