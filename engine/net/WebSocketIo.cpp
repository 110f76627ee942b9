#include "engine/net/WebSocketIo.h"

#include <algorithm>
#include <chrono>

#include "engine/net/WebSocketConnection.h"

namespace Engine {

WebSocketIo::WebSocketIo() : work_(boost::asio::make_work_guard(context_)) {
    thread_ = std::thread([this] { context_.run(); });
}

WebSocketIo::~WebSocketIo() {
    Stop();
    // Sockets still held by clients are closed with the context, after the thread has ended.
}

void WebSocketIo::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> guard(mutex_);
    wake_ = std::move(wake);
}

void WebSocketIo::Queue(WebSocketEvent event) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Events already waiting have woken the main thread; until it takes them, one wake is
        // enough.
        if (events_.empty()) wake = wake_;
        events_.push_back(std::move(event));
    }
    // Outside the lock, so the main thread woken does not block on it at once. The runtime the
    // wake posts to outlives this call: Stop clears the wake and joins the I/O thread before the
    // runtime goes, and the main thread queues only while its runtime runs.
    if (wake) wake();
    queued_.notify_all();
}

std::vector<WebSocketEvent> WebSocketIo::TakeEvents() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<WebSocketEvent> taken(std::make_move_iterator(events_.begin()),
                                      std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

bool WebSocketIo::WaitForEvent(double maxWaitSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (maxWaitSeconds <= 0) return !events_.empty();
    return queued_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds),
                            [this] { return !events_.empty(); });
}

void WebSocketIo::Register(const std::shared_ptr<WebSocketConnection>& connection) {
    std::lock_guard<std::mutex> guard(mutex_);
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [](const auto& weak) { return weak.expired(); }),
                       connections_.end());
    connections_.push_back(connection);
}

void WebSocketIo::Stop() {
    if (stopped_.exchange(true)) return;
    std::vector<std::shared_ptr<WebSocketConnection>> live;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        wake_ = nullptr; // the runtime it wakes is going
        for (auto& weak : connections_)
            if (auto connection = weak.lock()) live.push_back(std::move(connection));
        connections_.clear();
    }
    for (auto& connection : live) connection->AbortOnStop();
    live.clear();
    // The drops close every socket and cancel every timer, so the pending operations end at once
    // and run() returns when none is left.
    work_.reset();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> guard(mutex_);
    events_.clear();
}

} // namespace Engine
