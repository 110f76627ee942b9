#pragma once
// Game::WebSocket::WebSocketTransport: the text-frame socket the connection engine drives. It
// connects, closes and sends text frames, and reports open, close, message and error through its
// handlers, on the main thread, never from inside Connect, Close or SendText. After the close
// event nothing more is reported. The engine's own socket (EngineWebSocketTransport) is the one
// used in play; tests may give the engine another one.
#include <functional>
#include <memory>
#include <string>

namespace Game::WebSocket {

class WebSocketTransport {
public:
    virtual ~WebSocketTransport() = default;
    virtual void Connect() = 0;
    virtual void Close() = 0;
    virtual void SendText(const std::string& text) = 0;

    std::function<void()> OnOpen;
    std::function<void()> OnClose;
    std::function<void(const std::string& text)> OnMessage;
    std::function<void(const std::string& error)> OnError;

    void ClearHandlers() {
        OnOpen = nullptr;
        OnClose = nullptr;
        OnMessage = nullptr;
        OnError = nullptr;
    }
};

// Makes a transport socket for a full address, with its own keep-alive pings off.
using WebSocketTransportFactory =
    std::function<std::shared_ptr<WebSocketTransport>(const std::string& url)>;

} // namespace Game::WebSocket
