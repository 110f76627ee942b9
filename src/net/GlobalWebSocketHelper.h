#pragma once
// Game::WebSocket::GlobalWebSocketHelper: the static face of the app's one socket connection. The
// first ConnectAsync makes the connection (GenericWebSocket) and wires its events to the reconnect
// dialogs and to the routing of server messages: a message that answers a request completes that
// request by its client id, any other goes to the notification listeners. Typed requests await
// their typed reply; the time synchronisation measures the server-time offset; the server errors
// 8 (time) and 19 (currency) get their common reaction. Main thread only.
//
// A request whose acknowledgement came but whose reply never does fails with ReplyTimeoutError
// once ReplyTimeoutSeconds have passed since the acknowledgement, so no caller waits for ever. A
// request that is never acknowledged, through all the connection's resends and reconnects, fails
// its await with Engine::TimeoutException once ReplyTimeoutSeconds have passed since it was sent:
// the server never took it, which is a failure of the connection rather than an answer, and the
// connection stops sending it again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/Exceptions.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "src/account/UserManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/net/ClientMessageType.h"
#include "src/net/GenericWebSocket.h"
#include "src/net/ServerErrorModel.h"
#include "src/net/ServerMessageModel.h"
#include "src/net/ServerMessageType.h"
#include "src/net/SocketResponse.h"
#include "src/net/WebSocketTransport.h"

namespace Engine {
class Settings;
}

namespace Game::WebSocket {

// The listeners of server pushes. Each listener runs on its own: one that throws (a payload that
// does not convert for it) is reported and the others still get the push.
class NotificationEvent {
public:
    using Handler = std::function<void(const ServerMessageModel&)>;
    Engine::Event<const ServerMessageModel&>::Id Subscribe(Handler handler);
    void Unsubscribe(Engine::Event<const ServerMessageModel&>::Id id) { event_.Unsubscribe(id); }
    void Raise(const ServerMessageModel& msg) const { event_.Raise(msg); }

private:
    Engine::Event<const ServerMessageModel&> event_;
};

class GlobalWebSocketHelper {
public:
    static constexpr const char* kConnectFailedMessage = "GlobalWS connect failed";
    static constexpr const char* kTimeSyncFailedMessage = "Time sync failed";
    static constexpr int64_t kTimeSyncLimitMs = 2000;
    static constexpr int32_t kFakeErrorCode = 999;
    // The setting that holds ReplyTimeoutSeconds.
    static constexpr const char* kReplyTimeoutSetting = "socket_reply_timeout_seconds";
    static constexpr double kDefaultReplyTimeoutSeconds = 30;

    // Wire texts and type tables.
    static std::string GetStr(ClientMessageType msgType);
    static bool NeedACK(ClientMessageType msgType);
    static ClientMessageType StrToCMsgType(std::string_view str);
    static ServerMessageType StrToSMsgType(std::string_view str);

    static std::string GetWSAddress();

    // Events.
    static Engine::Event<>& OnConnected() { return state().onConnected; }
    static Engine::Event<>& OnDisconnected() { return state().onDisconnected; }
    static NotificationEvent& OnNotification() { return state().onNotification; }

    static bool EnableReconnectDialog() { return state().enableReconnectDialog; }
    static void SetEnableReconnectDialog(bool enable) { state().enableReconnectDialog = enable; }
    static bool Inited() { return state().inited; }

    // How the connection's transport sockets are made (the engine's web socket by default); an
    // empty factory makes none, so every connect fails. Takes effect for a connection made later.
    static void SetTransportFactory(WebSocketTransportFactory factory) {
        state().transportFactory = std::move(factory);
    }
    // The connection's settings: the engine socket's connect time-out
    // ("socket_connect_timeout_seconds") and ReplyTimeoutSeconds ("socket_reply_timeout_seconds").
    static void UseSettings(const Engine::Settings& settings);
    // The network-error dialog, installed by the interface layer: show it with the waiting view
    // (false) or the view with a reconnect button (true); dismiss it when it is showing.
    static void SetNetErrorDialog(std::function<void(bool needManualClick)> show,
                                  std::function<void()> dismissIfShowing) {
        state().showNetErrorDialog = std::move(show);
        state().dismissNetErrorDialog = std::move(dismissIfShowing);
    }
    // The error dialog for a server error, with a button that runs retry.
    static void SetServerErrorDialog(
        std::function<void(const ServerErrorModel& error, std::function<void()> retry)> show) {
        state().showServerErrorDialog = std::move(show);
    }
    static void SetReplyTimeoutSeconds(double seconds) {
        state().replyTimeoutSeconds = seconds > 0 ? seconds : kDefaultReplyTimeoutSeconds;
    }
    static double ReplyTimeoutSeconds() { return state().replyTimeoutSeconds; }

    static Engine::Task<void> ConnectAsync(bool throwOnFailed = false);
    static void Close();
    // Closes and forgets the connection object and every waiting request, for the end of a
    // runtime; the next ConnectAsync makes a new one.
    static void ForgetConnection();
    static GenericWebSocket* Connection() { return state().webSocket.get(); }

    static std::string SendMessage(ClientMessageType type,
                                   std::optional<Engine::Json> payload = std::nullopt);

    template <class T> static Engine::Task<Response<T>> SendRequestMessage(
        ClientMessageType type, std::optional<Engine::Json> payload = std::nullopt);

    template <class T> static Engine::Task<void> SendRequestMessage(
        ClientMessageType type, std::function<void(const T&)> onSucceed,
        std::function<void(const ServerErrorModel&)> onError,
        std::optional<Engine::Json> payload = std::nullopt) {
        Response<T> response = co_await SendRequestMessage<T>(type, std::move(payload));
        if (response.HasError()) {
            if (onError) onError(response.Error ? *response.Error : FakeError());
        } else if (onSucceed) {
            onSucceed(*response.Data);
        }
    }

    template <class T> static Engine::Task<void> SendRequestMessageUntilSuccess(
        ClientMessageType type, std::function<void(const T&)> onSucceed,
        std::optional<Engine::Json> payload = std::nullopt);

    static Engine::Task<void> TimeSyncAsync(bool throwWhenFailed = false);
    static Engine::Task<void> HandleCommonError(int32_t code);
    // The currency error's wealth request: a reply without data clears the wealth and the rights,
    // a server error changes nothing, a payload that does not convert is reported.
    static Engine::Task<void> SyncWealthAfterCurrencyError();
    static ServerErrorModel FakeError() {
        ServerErrorModel error;
        error.ErrorCode = kFakeErrorCode;
        return error;
    }
    // The error of a request whose reply did not come in time after its acknowledgement.
    static ServerErrorModel ReplyTimeoutError(ClientMessageType type);
    // The message of the time-out of a request the server never acknowledged.
    static std::string NotAcknowledgedMessage(ClientMessageType type);

private:
    struct PendingRequest {
        std::optional<ServerMessageModel> reply;
        int64_t sentAt = 0;
        std::optional<int64_t> acknowledgedAt;
    };
    struct State {
        Engine::Event<> onConnected;
        Engine::Event<> onDisconnected;
        NotificationEvent onNotification;
        std::shared_ptr<GenericWebSocket> webSocket;
        bool enableReconnectDialog = false;
        bool inited = false;
        std::map<std::string, PendingRequest> requestResponseDict;
        WebSocketTransportFactory transportFactory = DefaultTransportFactory();
        std::function<void(bool)> showNetErrorDialog;
        std::function<void()> dismissNetErrorDialog;
        std::function<void(const ServerErrorModel&, std::function<void()>)> showServerErrorDialog;
        double replyTimeoutSeconds = kDefaultReplyTimeoutSeconds;
    };
    static State& state();
    static WebSocketTransportFactory DefaultTransportFactory();

    static void Route(const ServerMessageModel& msg);
    static void ShowReconnectDialog(bool needManualClick);
    static bool ReplyOverdue(const PendingRequest& pending);
    static ServerErrorModel ReadServerError(const ServerMessageModel& reply,
                                            ClientMessageType type);
    static bool ShouldReactTo(int32_t code, ClientMessageType type);

    template <class T> struct UntilSuccessState {
        ClientMessageType type;
        std::optional<Engine::Json> payload;
        std::optional<ServerErrorModel> marker = ServerErrorModel{};
        std::optional<T> data;
    };
    template <class T>
    static Engine::Task<void> UntilSuccessAttempt(std::shared_ptr<UntilSuccessState<T>> held);
};

template <class T> Engine::Task<Response<T>> GlobalWebSocketHelper::SendRequestMessage(
    ClientMessageType type, std::optional<Engine::Json> payload) {
    std::shared_ptr<GenericWebSocket> socket = state().webSocket;
    if (!socket) co_return Response<T>(std::nullopt, FakeError());
    const std::string clientId = socket->SendAsync(type, std::move(payload));
    PendingRequest& pending = state().requestResponseDict[clientId];
    pending.sentAt = Pelk::Utility::BaseUtilities::GetClientMillisecondTimestamp();
    // Named, not a temporary of the co_await expression, whose lifetime the compiler mishandles.
    const std::function<bool()> answered = [clientId] {
        auto it = state().requestResponseDict.find(clientId);
        return it == state().requestResponseDict.end() || it->second.reply ||
               ReplyOverdue(it->second);
    };
    co_await Engine::WaitUntil(answered);
    auto it = state().requestResponseDict.find(clientId);
    if (it == state().requestResponseDict.end() || !it->second.reply) {
        // Overdue, or the connection object was forgotten meanwhile.
        const bool acknowledged = it == state().requestResponseDict.end() ||
                                  it->second.acknowledgedAt.has_value();
        if (it != state().requestResponseDict.end()) state().requestResponseDict.erase(it);
        if (!acknowledged) {
            socket->AbandonPendingAck(clientId);
            throw Engine::TimeoutException(NotAcknowledgedMessage(type));
        }
        co_return Response<T>(std::nullopt, ReplyTimeoutError(type));
    }
    ServerMessageModel reply = std::move(*it->second.reply);
    state().requestResponseDict.erase(it);
    if (reply.ResolvedType != ServerMessageType::S_ERROR)
        co_return Response<T>(reply.TryGetPayloadData<T>(), std::nullopt);
    ServerErrorModel error = ReadServerError(reply, type);
    if (ShouldReactTo(error.ErrorCode, type)) co_await HandleCommonError(error.ErrorCode);
    co_return Response<T>(std::nullopt, std::move(error));
}

template <class T> Engine::Task<void> GlobalWebSocketHelper::SendRequestMessageUntilSuccess(
    ClientMessageType type, std::function<void(const T&)> onSucceed,
    std::optional<Engine::Json> payload) {
    auto held = std::make_shared<UntilSuccessState<T>>();
    held->type = type;
    held->payload = std::move(payload);
    UntilSuccessAttempt<T>(held).Forget();
    const std::function<bool()> succeeded = [held] { return !held->marker.has_value(); };
    co_await Engine::WaitUntil(succeeded);
    if (onSucceed) onSucceed(*held->data);
}

template <class T> Engine::Task<void> GlobalWebSocketHelper::UntilSuccessAttempt(
    std::shared_ptr<UntilSuccessState<T>> held) {
    Response<T> response(std::nullopt, std::nullopt);
    try {
        response = co_await SendRequestMessage<T>(held->type, held->payload);
    } catch (const Engine::TimeoutException&) {
        // A request the server never took is, to the player, a reply that never came: the same
        // dialog offers to send it again.
        response = Response<T>(std::nullopt, ReplyTimeoutError(held->type));
    }
    if (!response.HasError()) {
        held->data = std::move(response.Data);
        held->marker.reset();
        co_return;
    }
    held->marker = response.Error ? *response.Error : FakeError();
    if (state().showServerErrorDialog)
        state().showServerErrorDialog(*held->marker,
                                      [held] { UntilSuccessAttempt<T>(held).Forget(); });
}

} // namespace Game::WebSocket

// Callers outside the socket layer name the facade without its namespace.
using Game::WebSocket::GlobalWebSocketHelper;
