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

inline bool PumpUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                      double realSeconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Engine::WebRequestService::Current().Wait(0.005);
        runtime.RunFrames(1);
    }
    return true;
}

// How long a real-clock frame waits at most for each kind of network activity before it runs;
// 0 skips that wait (a session that has only sockets leaves the web requests alone).
struct FrameWait {
    double webRequests = 0.001;
    double webSockets = 0.001;
};

// The same for a runtime on the real clock (whole launches, socket sessions): each frame first waits
// up to a millisecond for web-request and web-socket activity, so replies and socket events land
// without spinning.
inline bool RunFramesUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                           double realSeconds, FrameWait wait = {}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (wait.webRequests > 0) Engine::WebRequestService::Current().Wait(wait.webRequests);
        if (wait.webSockets > 0) Engine::WebSocketService::Current().Wait(wait.webSockets);
        runtime.Frame();
    }
    return true;
}

} // namespace TestSupport
