#pragma once
// Crash-safety tests: run some work in a forked child, wait until the child says it has started,
// let it run a little longer, then kill it with SIGKILL, as the system would kill the app.
#include <chrono>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

struct KilledChild {
    bool forked = false;  // fork() succeeded
    bool started = false; // the child signalled within five seconds
    bool killed = false;  // the child was still running and died of the SIGKILL
    int status = 0;
};

// The child runs work(readyFd): it writes a byte to readyFd once its first round is done and
// must never return (it is killed); should it return anyway it leaves with _exit(3).
template <class Work>
KilledChild ForkAndKill(Work work, std::chrono::microseconds delayAfterStart) {
    KilledChild result;
    int ready[2];
    if (pipe(ready) != 0) return result;
    const pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return result;
    }
    if (child == 0) {
        close(ready[0]);
        work(ready[1]);
        _exit(3);
    }
    result.forked = true;
    close(ready[1]);
    pollfd watch{ready[0], POLLIN, 0};
    result.started = poll(&watch, 1, 5000) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(delayAfterStart);
    ::kill(child, SIGKILL);
    waitpid(child, &result.status, 0);
    result.killed = WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL;
    return result;
}

} // namespace TestSupport
