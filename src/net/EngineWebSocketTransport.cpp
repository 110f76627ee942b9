/*
 * Wires one engine socket to the transport callbacks. The constructor installs forwarding lambdas
 * on the client, the commands pass straight through to it, and Factory packages the socket options
 * so that its caller can make a fresh transport for each address.
 */
#include "src/net/EngineWebSocketTransport.h"

#include <utility>

#include "engine/settings/Settings.h"

namespace Game::WebSocket {

EngineWebSocketTransport::EngineWebSocketTransport(std::string url,
                                                   Engine::WebSocketOptions options)
    : client_(Engine::WebSocketClient::Create(std::move(url), std::move(options))) {
    // The handlers reach this transport only while it lives: its destructor clears them first.
    client_->SetOnOpen([this] {
        // The handler is copied before the call because it may clear or replace OnOpen while it
        // runs, which would destroy the function being executed. The other events do the same;
        // GenericWebSocket, for one, clears a transport's handlers while handling its close.
        if (auto handler = OnOpen) handler();
    });
    client_->SetOnMessage([this](const std::string& data, bool /*binary*/) {
        if (auto handler = OnMessage) handler(data);
    });
    client_->SetOnError([this](const std::string& error) {
        if (auto handler = OnError) handler(error);
    });
    client_->SetOnClose([this](int /*code*/, const std::string& /*reason*/) {
        if (auto handler = OnClose) handler();
    });
}

EngineWebSocketTransport::~EngineWebSocketTransport() { client_->ClearHandlers(); }

void EngineWebSocketTransport::Connect() { client_->Connect(); }

void EngineWebSocketTransport::Close() { client_->Close(); }

void EngineWebSocketTransport::SendText(const std::string& text) { client_->SendText(text); }

WebSocketTransportFactory EngineWebSocketTransport::Factory(Engine::WebSocketOptions options) {
    return [options =
                std::move(options)](const std::string& url) -> std::shared_ptr<WebSocketTransport> {
        // The captured options are copied for each transport, so one factory can serve any number
        // of connects.
        return std::make_shared<EngineWebSocketTransport>(url, options);
    };
}

WebSocketTransportFactory EngineWebSocketTransport::Factory(const Engine::Settings& settings) {
    return Factory(Engine::WebSocketOptions::FromSettings(settings));
}

} // namespace Game::WebSocket
