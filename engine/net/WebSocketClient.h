#pragma once
// Engine::WebSocketClient: one web-socket connection to a "ws://" or "wss://" address. Its socket
// work runs on the web-socket I/O thread of the runtime (WebSocketService); its events (open,
// message, error, close) are delivered on the main thread in the frame's Network phase, in the
// order they happened, never from inside the network library.
//
//   auto socket = WebSocketClient::Create("ws://127.0.0.1:8730/ws/api/x?a=1");
//   socket->SetOnOpen([] { ... });
//   socket->SetOnMessage([](const std::string& data, bool binary) { ... });
//   socket->SetOnError([](const std::string& error) { ... });
//   socket->SetOnClose([](int code, const std::string& reason) { ... });
//   socket->Connect();
//   socket->SendText(R"({"type":"c_control_params"})");
//   socket->Close();
//
// Transport: "wss" checks the peer's certificate against the system's trusted roots, sends the
// host name (SNI) and checks that the certificate names that host. Plain "ws" reaches loopback
// addresses only (127.0.0.0/8, ::1, and "localhost" when it resolves to loopback). The library's
// own keep-alive pings are off: a caller that needs a keep-alive sends its own messages.
//
// Events: at most one open; then any number of messages; an error says what failed and is always
// followed by the close; exactly one close ends every connection that was asked to connect (a
// refused address, a failed resolve, connect, TLS or upgrade, the connect time-out, the peer's
// close, a broken connection or our own Close), after which no event comes. Binary frames are
// delivered as messages with binary = true and their bytes as they came.
//
// Time-out: resolving, connecting, the TLS handshake and the upgrade together must end within
// connectTimeoutSeconds, else the connection ends with the error "Connect timeout" and its close,
// so a server that accepts and never answers cannot hold the connection. Our own Close waits at
// most as long for the peer's closing handshake.
//
// Sending: texts handed to SendText before the open are kept and go out, in order, once the
// connection is open; texts handed over after Close or the close event are dropped.
//
// Threads and ownership: main thread only; a runtime must be current when Connect is called.
// Clients are shared handles; dropping the last handle closes the connection at once, without its
// events (after Close, the closing handshake still finishes, bounded by the time-out). Connect is
// called once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Settings;
class WebSocketConnection;
class WebSocketService;

struct WebSocketOptions {
    // Seconds for resolve, connect, TLS and upgrade together; also the wait for the peer's
    // closing handshake. <= 0 waits for ever.
    double connectTimeoutSeconds = 10;
    // A PEM file of trusted roots used instead of the system's, for wss to a private peer.
    std::string caFile;

    // The setting "socket_connect_timeout_seconds" (default 10).
    static WebSocketOptions FromSettings(const Settings& settings);
};

enum class WebSocketState {
    Idle,       // made, Connect not called
    Connecting, // resolving, connecting, TLS or upgrade under way
    Open,       // the upgrade succeeded; messages flow
    Closing,    // Close was asked; the close event has not been delivered yet
    Closed,     // the close event has been delivered
};

// Close codes of the events: the peer's code when it sent a closing frame, kNormalClosure for our
// own Close, kAbnormalClosure when the connection ended without one (failure, time-out, reset).
constexpr int kWebSocketNormalClosure = 1000;
constexpr int kWebSocketAbnormalClosure = 1006;

class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
public:
    static std::shared_ptr<WebSocketClient> Create(std::string url, WebSocketOptions options = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    const std::string& url() const { return url_; }
    const WebSocketOptions& options() const { return options_; }
    WebSocketState state() const { return state_; }

    // Handlers; each replaces the one before, and an empty function removes it (events that come
    // meanwhile are dropped). ClearHandlers removes all four.
    void SetOnOpen(std::function<void()> handler) { onOpen_ = std::move(handler); }
    void SetOnMessage(std::function<void(const std::string& data, bool binary)> handler) {
        onMessage_ = std::move(handler);
    }
    void SetOnError(std::function<void(const std::string& error)> handler) {
        onError_ = std::move(handler);
    }
    void SetOnClose(std::function<void(int code, const std::string& reason)> handler) {
        onClose_ = std::move(handler);
    }
    void ClearHandlers();

    // Starts connecting. A URL that is not ws/wss, or plain ws to a host that is not loopback: the
    // error and the close come in the next Network phase. A second call is a programming error
    // (std::logic_error). After Close, nothing happens.
    void Connect();
    // Sends one text frame (see Sending above).
    void SendText(std::string text);
    // Starts the closing handshake after the texts already handed over; the close event follows.
    // Before Connect it only marks the client Closed. Nothing happens once closing or closed.
    void Close(int code = kWebSocketNormalClosure, std::string reason = {});

private:
    friend class WebSocketService;
    WebSocketClient(std::string url, WebSocketOptions options);

    // Called by the service on the main thread, in the Network phase.
    void DeliverOpen();
    void DeliverMessage(const std::string& data, bool binary);
    void DeliverError(const std::string& error);
    void DeliverClose(int code, const std::string& reason);

    std::string url_;
    WebSocketOptions options_;
    WebSocketState state_ = WebSocketState::Idle;
    bool connectCalled_ = false;
    std::shared_ptr<WebSocketConnection> connection_;
    std::vector<std::string> beforeConnect_;

    std::function<void()> onOpen_;
    std::function<void(const std::string&, bool)> onMessage_;
    std::function<void(const std::string&)> onError_;
    std::function<void(int, const std::string&)> onClose_;
};

} // namespace Engine
