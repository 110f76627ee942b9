/*
 * Turns calls on a web-socket handle into commands for its connection, and delivered events into
 * handler calls. state_ decides what each call may do: it moves from Idle through Connecting and
 * Open to Closing and Closed, and Close can cut that path short. Connect works once; texts sent
 * before it wait in beforeConnect_. The connection and the queued events receive weak pointers, so
 * they don't keep the client alive through them.
 */
#include "engine/net/WebSocketClient.h"

#include <stdexcept>

#include "engine/net/WebSocketConnection.h"
#include "engine/net/WebSocketIo.h"
#include "engine/net/WebSocketService.h"
#include "engine/net/WebSocketUrl.h"
#include "engine/settings/Settings.h"

namespace Engine {

WebSocketOptions WebSocketOptions::FromSettings(const Settings& settings) {
    WebSocketOptions options;
    options.connectTimeoutSeconds = settings.GetDouble("socket_connect_timeout_seconds", 10);
    return options;
}

std::shared_ptr<WebSocketClient> WebSocketClient::Create(std::string url,
                                                         WebSocketOptions options) {
    return std::shared_ptr<WebSocketClient>(
        new WebSocketClient(std::move(url), std::move(options)));
}

WebSocketClient::WebSocketClient(std::string url, WebSocketOptions options)
    : url_(std::move(url)), options_(std::move(options)) {}

WebSocketClient::~WebSocketClient() {
    // A connection that was asked to close finishes its closing handshake on its own, bounded by the
    // time-out, so the peer sees a clean close; any other ends at once.
    if (connection_ && state_ != WebSocketState::Closing) connection_->Abort();
}

// Lets an owner go silent: later events still update the state but call nothing.
void WebSocketClient::ClearHandlers() {
    onOpen_ = nullptr;
    onMessage_ = nullptr;
    onError_ = nullptr;
    onClose_ = nullptr;
}

void WebSocketClient::Connect() {
    if (connectCalled_) throw std::logic_error("WebSocketClient::Connect called twice");
    connectCalled_ = true;
    // Close on an idle client leaves it Closed, and this later Connect then opens nothing and
    // queues no events.
    if (state_ == WebSocketState::Closed) return; // closed before connecting
    state_ = WebSocketState::Connecting;
    const std::shared_ptr<WebSocketIo>& io = WebSocketService::Current().io();

    std::optional<WebSocketUrl> url = WebSocketUrl::Parse(url_);
    std::string refusal;
    if (!url)
        refusal = "Invalid web-socket address";
    else if (!url->secure && !IsLoopbackHost(url->host))
        refusal = "Insecure connection not allowed: ws only reaches loopback addresses";
    // A refusal is queued rather than reported here, so the caller's handlers don't run inside
    // Connect. Error goes before Close, and the state stays Connecting until DeliverClose sets it
    // to Closed.
    if (!refusal.empty()) {
        io->Queue({weak_from_this(), WebSocketEvent::Kind::Error, refusal});
        io->Queue(
            {weak_from_this(), WebSocketEvent::Kind::Close, {}, false, kWebSocketAbnormalClosure});
        return;
    }
    connection_ =
        std::make_shared<WebSocketConnection>(io, weak_from_this(), std::move(*url), options_);
    io->Register(connection_);
    connection_->Start();
    // Early texts go out in the order they were given, and ahead of any text sent after Connect
    // returns.
    for (std::string& text : beforeConnect_) connection_->Send(std::move(text));
    beforeConnect_.clear();
}

void WebSocketClient::SendText(std::string text) {
    switch (state_) {
        case WebSocketState::Idle:
            beforeConnect_.push_back(std::move(text));
            break;
        case WebSocketState::Connecting:
        case WebSocketState::Open:
            // There is no connection after a refused address; the text is then dropped, as it is
            // once closing has begun.
            if (connection_) connection_->Send(std::move(text));
            break;
        case WebSocketState::Closing:
        case WebSocketState::Closed:
            break;
    }
}

void WebSocketClient::Close(int code, std::string reason) {
    switch (state_) {
        case WebSocketState::Idle:
            // Nothing was opened, so no close event follows and the waiting texts are discarded.
            state_ = WebSocketState::Closed;
            beforeConnect_.clear();
            break;
        case WebSocketState::Connecting:
        case WebSocketState::Open:
            // The state changes before the connection is told, so further SendText and Close calls
            // are ignored. It also tells the destructor to let the closing handshake finish.
            state_ = WebSocketState::Closing;
            if (connection_) connection_->Close(code, std::move(reason));
            break;
        case WebSocketState::Closing:
        case WebSocketState::Closed:
            break;
    }
}

void WebSocketClient::DeliverOpen() {
    // An open event that arrives after Close must not turn Closing back into Open.
    if (state_ == WebSocketState::Connecting) state_ = WebSocketState::Open;
    // The handler is called through a local copy, here and in the other deliveries, so it may
    // replace itself or call ClearHandlers without destroying the function that is running.
    if (auto handler = onOpen_) handler();
}

void WebSocketClient::DeliverMessage(const std::string& data, bool binary) {
    if (auto handler = onMessage_) handler(data, binary);
}

void WebSocketClient::DeliverError(const std::string& error) {
    if (auto handler = onError_) handler(error);
}

void WebSocketClient::DeliverClose(int code, const std::string& reason) {
    state_ = WebSocketState::Closed;
    if (connection_) {
        // The connection is released before the handler runs, so a handler that drops the client
        // doesn't make the destructor abort it.
        connection_.reset();
    }
    if (auto handler = onClose_) handler(code, reason);
}

} // namespace Engine
