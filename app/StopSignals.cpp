#include "app/StopSignals.h"

#include <atomic>
#include <csignal>

namespace Pomvex {

namespace {

// Lock-free, so the handler may set it, and atomic, so any thread may read it.
std::atomic<bool> received{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { received.store(true); }

} // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler is one-shot: a second signal finds the default again and ends the process.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopSignals::Received() { return received.load(); }

} // namespace Pomvex
