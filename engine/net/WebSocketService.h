#pragma once
// Engine::WebSocketService: the web-socket connections of one runtime. Their socket work runs on an
// I/O thread of the service's own; what they report is queued there and delivered to the clients
// by the service's Network-phase hook, on the main thread, in the order it happened. An event
// queued also ends the runtime's idle wait (Runtime::WaitForWork), so a loop without a frame pace
// runs its next frame as soon as a socket has news. One per runtime, made on the first Connect;
// when the runtime ends, connections still open are dropped without events.
//
// Main thread only, except that the I/O thread queues events.
#include <cstddef>
#include <memory>

#include "engine/loop/Runtime.h"

namespace Engine {

class WebSocketIo;

class WebSocketService {
public:
    explicit WebSocketService(Runtime& runtime);
    ~WebSocketService();
    WebSocketService(const WebSocketService&) = delete;
    WebSocketService& operator=(const WebSocketService&) = delete;

    static WebSocketService& Current();

    // Delivers every event queued so far; the Network-phase hook. An event queued while this runs
    // is delivered at the next call.
    void Pump();
    // Blocks at most maxWaitSeconds until an event waits for delivery (returns at once when one
    // does); delivers nothing: the next frame does. For loops without a frame pace that wait for
    // sockets only; Runtime::WaitForWork waits for socket events and any other work. Returns
    // whether an event waits.
    bool Wait(double maxWaitSeconds);

    const std::shared_ptr<WebSocketIo>& io() const { return io_; }

private:
    Runtime& runtime_;
    Runtime::HookId hook_;
    std::shared_ptr<WebSocketIo> io_;
};

} // namespace Engine
