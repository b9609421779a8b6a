/*
 * Forks a child, kills it once the caller's wait returns, and takes how it ended from the reaped
 * status; the exec helper is for use inside such a child.
 */
#include "support/child_kill.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lf::test {

ChildEnd RunChildUntilKilled(const std::function<void()>& child, const std::function<void(pid_t)>& wait) {
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        child();
        ::_exit(126);  // `child` must not return
    }
    wait(pid);
    ChildEnd end;
    // Provisional: kill also succeeds on a child that has exited but is not yet reaped, so only
    // the status below settles it.
    end.killed = ::kill(pid, SIGKILL) == 0;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return end;
    end.killed = false;  // it was gone, or going, before the kill
    end.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return end;
}

void ExecQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // These pointers borrow the strings of `argv`; execv takes args[0] as a path, without
    // searching PATH.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, 1), ::dup2(devNull, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace lf::test
