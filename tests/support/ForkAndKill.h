#pragma once
// Crash-safety tests: run some work in a forked child, wait until the child says it has started,
// let it run until the test's moment to kill it, then kill it with SIGKILL, as the system would
// kill the app.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// How long a child may take to signal that it has started. Wide, because a loaded machine may be
// slow to schedule a new process; a child that never starts still fails the test.
inline constexpr std::chrono::seconds kChildStartLimit{30};
// A child that outlives this is ended by its own alarm, so that it never outlives a parent that
// failed to kill it; it is longer than any start and any moment a test waits for.
inline constexpr unsigned kChildLifetimeSeconds = 120;

struct KilledChild {
    bool forked = false;  // fork() succeeded
    bool started = false; // the child signalled within kChildStartLimit
    bool killed = false;  // the child was still running and died of the SIGKILL
    int status = 0;
};

// The child runs work(readyFd): it writes a byte to readyFd once its first round is done and
// must never return (it is killed); should it return anyway it leaves with _exit(3). Once the
// child has signalled, killMoment() runs in the parent and the child is killed when it returns.
// Prints where every thread of a child that never signalled is waiting, so that a hang on a loaded
// machine names its place in the failure output (needs gdb; prints nothing without it).
inline void PrintStacksOfHungChild(pid_t child) {
    std::fprintf(stderr, "child %d did not signal its start; its threads:\n", static_cast<int>(child));
    std::fflush(stderr);
    const std::string command = "gdb -p " + std::to_string(child) +
                                " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb failed)\n");
}

template <class Work, class KillMoment>
KilledChild ForkAndKillWhen(Work work, KillMoment killMoment) {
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
        alarm(kChildLifetimeSeconds);
        work(ready[1]);
        _exit(3);
    }
    result.forked = true;
    close(ready[1]);
    pollfd watch{ready[0], POLLIN, 0};
    const int limitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kChildStartLimit).count());
    result.started = poll(&watch, 1, limitMs) == 1;
    close(ready[0]);
    if (result.started) killMoment();
    else PrintStacksOfHungChild(child);
    ::kill(child, SIGKILL);
    waitpid(child, &result.status, 0);
    result.killed = WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL;
    return result;
}

// The same, killing the child delayAfterStart after it signalled.
template <class Work>
KilledChild ForkAndKill(Work work, std::chrono::microseconds delayAfterStart) {
    return ForkAndKillWhen(std::move(work),
                           [delayAfterStart] { std::this_thread::sleep_for(delayAfterStart); });
}

} // namespace TestSupport
