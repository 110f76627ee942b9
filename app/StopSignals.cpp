#include "app/StopSignals.h"

#include <csignal>

namespace Pomvex {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnStopSignal(int) { received = 1; }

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

bool StopSignals::Received() { return received != 0; }

} // namespace Pomvex
