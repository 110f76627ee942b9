#pragma once
// Game::WebSocket::EngineWebSocketTransport: the connection engine's transport over the engine's
// web socket (Engine::WebSocketClient), the one used in play. The engine's socket already reports
// on the main thread, never from inside its own calls, and has no library pings; this adapter only
// turns its events into the transport's: binary frames are handed on as their bytes read as text
// (the connection drops what does not parse), and the close code and reason are not needed above.
//
// Close starts the closing handshake; the socket finishes it on its own even once this transport
// is gone, bounded by the socket's time-out.
#include <memory>
#include <string>

#include "engine/net/WebSocketClient.h"
#include "src/net/WebSocketTransport.h"

namespace Engine {
class Settings;
}

namespace Game::WebSocket {

class EngineWebSocketTransport final : public WebSocketTransport {
public:
    EngineWebSocketTransport(std::string url, Engine::WebSocketOptions options);
    ~EngineWebSocketTransport() override;

    void Connect() override;
    void Close() override;
    void SendText(const std::string& text) override;

    const Engine::WebSocketClient& client() const { return *client_; }

    // Makes engine transports with these options.
    static WebSocketTransportFactory Factory(Engine::WebSocketOptions options = {});
    // The same with the options of the settings (the connect time-out).
    static WebSocketTransportFactory Factory(const Engine::Settings& settings);

private:
    std::shared_ptr<Engine::WebSocketClient> client_;
};

} // namespace Game::WebSocket
