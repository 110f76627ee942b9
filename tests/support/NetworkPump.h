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

// The same for a runtime on the real clock (whole launches, socket sessions): each frame first waits
// up to a millisecond for web-request and web-socket activity, so replies and socket events land
// without spinning.
inline bool RunFramesUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                           double realSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Engine::WebRequestService::Current().Wait(0.001);
        Engine::WebSocketService::Current().Wait(0.001);
        runtime.Frame();
    }
    return true;
}

} // namespace TestSupport
