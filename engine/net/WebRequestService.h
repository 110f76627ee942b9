#pragma once
// Engine::WebRequestService: the transfers of one runtime on libcurl's multi interface. Every frame
// its Network-phase hook moves the transfers on without blocking, then delivers, in the order the
// requests finished, each completion and any progress to the main thread. One per runtime, made on
// the first Send; when the runtime ends, transfers still in flight are dropped without completions
// and their partial files are removed.
//
// The transfer library does its socket work inside Send (a new request goes out at once) and
// Pump, on the main thread; name resolution runs on the library's own resolver threads. Main
// thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"

namespace Engine {

class WebRequest;
class WebTransfer;

class WebRequestService final : private IdleWaiter {
public:
    explicit WebRequestService(Runtime& runtime);
    ~WebRequestService();
    WebRequestService(const WebRequestService&) = delete;
    WebRequestService& operator=(const WebRequestService&) = delete;

    static WebRequestService& Current();

    // Moves every transfer on and delivers what finished; the Network-phase hook.
    void Pump();
    // Blocks at most maxWaitSeconds until a transfer in flight has socket activity or work is
    // posted to the runtime (returns at once when none is in flight); delivers nothing: the next
    // frame does. For loops without a frame pace, such as tests on the manual clock and
    // benchmarks; Runtime::WaitForWork also waits while nothing is in flight.
    void Wait(double maxWaitSeconds);
    std::size_t activeCount() const { return transfers_.size(); }
    // For the app's last moments, when no frame follows (the quit path): moves the transfers on and
    // delivers what finishes, blocking at most maxSeconds of wall time, until done() holds (tested
    // before and after each delivery) or nothing is in flight any more. Returns done(). Inside a
    // delivery (a completion that asks for it) it waits for nothing and returns done().
    bool PumpUntil(const std::function<bool()>& done, double maxSeconds);

private:
    friend class WebRequest;
    void Start(const std::shared_ptr<WebRequest>& request);
    void Abort(WebRequest& request);
    void ReadFinished();
    void Deliver();
    // The runtime's idle wait: socket activity of transfers in flight, or a Wake from Post.
    bool HasActivity() const override;
    void WaitIdle(double maxSeconds) override;
    void Wake() override;
    void Poll(double maxSeconds);

    Runtime& runtime_;
    Runtime::HookId hook_;
    void* multi_ = nullptr; // CURLM*, kept out of this header
    std::vector<std::unique_ptr<WebTransfer>> transfers_;
    // Ended requests whose completions run in the next delivery, in the order they ended.
    std::vector<std::shared_ptr<WebRequest>> ended_;
    // A transfer ended inside Send and waits for the next Pump to be read.
    bool endedUnread_ = false;
    // Completions are being delivered now.
    bool delivering_ = false;
};

} // namespace Engine
