/*
 * Turns the callbacks of a web-socket client into counters and lists that a test can compare, and
 * runs frames until an expected event has come or a time limit has passed. The recorder hooks
 * itself up when built, so it belongs between Create and Connect. Its waits for open, messages and
 * close share one loop, PumpUntil, while the free function WaitUntil runs no frames and suits
 * conditions on another thread's side.
 */
#pragma once
// Records what a WebSocketClient reports, in order, and runs a test's runtime until the events a
// test waits for have come (waiting for socket activity between frames).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/WebSocketService.h"
#include "engine/settings/Settings.h"

namespace TestSupport {

// The callbacks hold a pointer to this object, so it must stay in place, neither moved nor copied
// away, for as long as the client can report.
struct WebSocketEvents {
    explicit WebSocketEvents(const std::shared_ptr<Engine::WebSocketClient>& socket) {
        socket->SetOnOpen([this] {
            ++opens;
            log.push_back("open");
        });
        socket->SetOnMessage([this](const std::string& data, bool binary) {
            // messages and binaries grow together, so the same index in both describes one
            // message.
            messages.push_back(data);
            binaries.push_back(binary);
            log.push_back("message");
        });
        socket->SetOnError([this](const std::string& error) {
            errors.push_back(error);
            log.push_back("error:" + error);
        });
        socket->SetOnClose([this](int code, const std::string& reason) {
            ++closes;
            closeCode = code;
            closeReason = reason;
            log.push_back("close:" + std::to_string(code));
        });
    }

    // The condition is tested before the clock, so one that already holds succeeds without a
    // frame, even with no time left.
    bool PumpUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
                   double realSeconds) {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            // Waiting first means that the frame right after can deliver whatever ended the wait.
            Engine::WebSocketService::Current().Wait(0.005);
            runtime.RunFrames(1);
        }
        return true;
    }
    bool PumpUntilClosed(Engine::Runtime& runtime, double realSeconds) {
        return PumpUntil(
            runtime, [this] { return closes > 0; }, realSeconds);
    }
    // A close also ends the loop, so a failed connection returns false at once instead of using up
    // the limit.
    bool PumpUntilOpen(Engine::Runtime& runtime, double realSeconds) {
        return PumpUntil(
                   runtime, [this] { return opens > 0 || closes > 0; }, realSeconds) &&
               opens > 0;
    }
    // Uses "at least" because one frame may deliver several messages.
    bool PumpUntilMessages(Engine::Runtime& runtime, std::size_t count, double realSeconds) {
        return PumpUntil(
                   runtime, [&] { return messages.size() >= count || closes > 0; }, realSeconds) &&
               messages.size() >= count;
    }

    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<bool> binaries;
    std::vector<std::string> errors;
    int opens = 0;
    int closes = 0;
    int closeCode = 0;
    std::string closeReason;
};

// Waits in real time, without frames, for something another thread makes true.
inline bool WaitUntil(const std::function<bool()>& done, double realSeconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Sleeps between checks; a condition that depends on client events would never come true
        // here, as no frame delivers them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace TestSupport
