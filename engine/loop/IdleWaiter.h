#pragma once
// Engine::IdleWaiter: what a runtime's idle wait blocks in when a service has activity of its own
// to wait for (the transfer service's sockets). Runtime::Post calls Wake from any thread so that
// work posted to the main thread ends the wait as well.
namespace Engine {

class IdleWaiter {
public:
    virtual ~IdleWaiter() = default;
    // Main thread: whether there is activity of the service's own to wait for. While there is
    // none, the runtime waits for posted work on its own, which wakes faster than the service's
    // wait would.
    virtual bool HasActivity() const = 0;
    // Main thread: blocks at most maxSeconds until the service has news or Wake is called. A Wake
    // that comes before the wait begins ends the next wait at once.
    virtual void WaitIdle(double maxSeconds) = 0;
    // Any thread.
    virtual void Wake() = 0;
};

} // namespace Engine
