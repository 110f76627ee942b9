#pragma once
// Engine::WebSocketIo: the I/O thread of the web-socket service and the queue of events it hands
// to the main thread. Internal to engine/net. Connections keep it alive, so the I/O context
// outlives every socket made on it; once stopped, nothing more is run on it.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace Engine {

class WebSocketClient;
class WebSocketConnection;

struct WebSocketEvent {
    enum class Kind { Open, Message, Error, Close };
    std::weak_ptr<WebSocketClient> client;
    Kind kind = Kind::Open;
    std::string data; // message bytes, error text or close reason
    bool binary = false;
    int code = 0; // close code
};

class WebSocketIo {
public:
    WebSocketIo();
    ~WebSocketIo();
    WebSocketIo(const WebSocketIo&) = delete;
    WebSocketIo& operator=(const WebSocketIo&) = delete;

    boost::asio::io_context& context() { return context_; }
    bool stopped() const { return stopped_; }

    // Main thread, before the first connection: called when an event is queued while none waits,
    // so that a main thread blocked in the runtime's idle wait wakes for it. Stop clears it.
    void SetWake(std::function<void()> wake);
    // I/O thread (and the main thread for refused connects): queues an event for the main thread.
    void Queue(WebSocketEvent event);
    // Main thread: takes every queued event.
    std::vector<WebSocketEvent> TakeEvents();
    bool WaitForEvent(double maxWaitSeconds);

    // Main thread: connections are registered so that Stop can drop them.
    void Register(const std::shared_ptr<WebSocketConnection>& connection);
    // Main thread: drops every connection without events, lets the I/O thread finish what the drops
    // started, and joins it. Idempotent.
    void Stop();

private:
    boost::asio::io_context context_{1};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
    std::atomic<bool> stopped_{false};

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<WebSocketEvent> events_;
    std::function<void()> wake_;
    std::vector<std::weak_ptr<WebSocketConnection>> connections_;
};

} // namespace Engine
