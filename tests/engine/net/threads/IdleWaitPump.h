#pragma once
// The loop the idle-wait tests run: frames until a condition holds, waiting for work before each.
// Each wait is given far longer than the work takes, so a wait that nothing woke shows as one that
// ran out.
#include <chrono>
#include <functional>

#include "engine/loop/Runtime.h"

namespace IdleWaitPump {

inline constexpr double kLongWait = 30;

// Runs frames until `done` holds, each wait for work at most kLongWait; false when a wait ran out.
inline bool WaitUntil(Engine::Runtime& runtime, const std::function<bool()>& done) {
    while (!done()) {
        const auto start = std::chrono::steady_clock::now();
        runtime.WaitForWork(kLongWait);
        if (std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(kLongWait))
            return false;
        runtime.RunFrames(1);
    }
    return true;
}

} // namespace IdleWaitPump
