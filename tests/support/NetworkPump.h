#pragma once
// Runs a test's runtime (manual clock) until a condition holds or a wall-clock limit passes, waiting
// for network activity between frames so that real loopback traffic and libcurl's own time-outs
// (which run on the real clock) make progress. Replies are delivered in the frames' Network phase.
#include <chrono>
#include <functional>

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketService.h"

namespace TestSupport {

// How long a frame waits at most for each kind of network activity before it runs (a wait ends
// as soon as there is some); 0 leaves that kind out.
struct FrameWait {
    double webRequests = 0;
    double webSockets = 0;
};

inline void WaitForNetwork(FrameWait wait) {
    if (wait.webRequests > 0) Engine::WebRequestService::Current().Wait(wait.webRequests);
    if (wait.webSockets > 0) Engine::WebSocketService::Current().Wait(wait.webSockets);
}

// Manual clock: by default each frame waits for web requests only. A test whose game-time limits
// race a socket's answer (a reply that waits for a time synchronisation) adds a socket wait, so
// that the game clock does not run out while the answer is on its way.
inline bool PumpUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                      double realSeconds = 5.0, FrameWait wait = {.webRequests = 0.005}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        WaitForNetwork(wait);
        runtime.RunFrames(1);
    }
    return true;
}

// The same for a runtime on the real clock (whole launches, socket sessions): each frame first waits
// up to a millisecond for web-request and web-socket activity, so replies and socket events land
// without spinning. A session with sockets only leaves the web-request wait out.
inline bool RunFramesUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                           double realSeconds,
                           FrameWait wait = {.webRequests = 0.001, .webSockets = 0.001}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        WaitForNetwork(wait);
        runtime.Frame();
    }
    return true;
}

} // namespace TestSupport
