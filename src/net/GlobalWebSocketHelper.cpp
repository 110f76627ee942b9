/*
 * Holds the app-wide state around one GenericWebSocket and translates between message types and
 * their names. ConnectAsync makes the socket once and ties its events to the state; from then on
 * Route receives each message the socket raises and either stores it as the reply to a waiting
 * request or raises it as a notification. Waiting requests are entries in requestResponseDict
 * keyed by client id, and ReplyOverdue judges how long one may wait. Server errors are read by
 * ReadServerError, and two common codes lead to a follow-up request through HandleCommonError.
 * TimeSyncAsync listens to the socket directly and sets the clock offset.
 */
#include "src/net/GlobalWebSocketHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/settings/Settings.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/DevLog.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/URLHelper.h"

namespace Game::WebSocket {

namespace {

using Pelk::Utility::BaseUtilities;

// GetStr sends the wire name, while StrToCMsgType matches the member name in any letter case. The
// two may differ by more than case, as they do for C_PAYMENT_VERIFICATION, and such a type needs
// its own test in StrToCMsgType.
struct ClientTypeRow {
    ClientMessageType type;
    const char* member;
    const char* wire;
    bool needAck;
};

// The array size must equal the number of rows: a larger one would leave rows with a null member,
// which the name lookup cannot read. The types without acknowledgement are not resent; for
// C_TIME_SYNC a resend would falsify the measured round trip.
constexpr std::array<ClientTypeRow, 21> kClientTypes{{
    {ClientMessageType::None, "None", "none", false},
    {ClientMessageType::C_KEEP_ALIVE, "C_KEEP_ALIVE", "c_keep_alive", false},
    {ClientMessageType::C_CONTROL_PARAMS, "C_CONTROL_PARAMS", "c_control_params", false},
    {ClientMessageType::C_TIME_SYNC, "C_TIME_SYNC", "c_time_sync", false},
    {ClientMessageType::C_APP_CONFIG, "C_APP_CONFIG", "c_app_config", true},
    {ClientMessageType::C_ADVERTISE_CONFIG, "C_ADVERTISE_CONFIG", "c_advertise_config", true},
    {ClientMessageType::C_DYNAMIC_CONFIG, "C_DYNAMIC_CONFIG", "c_dynamic_config", true},
    {ClientMessageType::C_PAYMENT_PURCHASES, "C_PAYMENT_PURCHASES", "c_payment_purchases", true},
    {ClientMessageType::C_PAYMENT_VERIFICATION, "C_PAYMENT_VERIFICATION",
     "c_payment_google_verification", true},
    {ClientMessageType::C_HINT, "C_HINT", "c_hint", true},
    {ClientMessageType::C_USER_WEALTH, "C_USER_WEALTH", "c_user_wealth", true},
    {ClientMessageType::C_STAGE_HOME, "C_STAGE_HOME", "c_stage_home", true},
    {ClientMessageType::C_STAGE_RESULT, "C_STAGE_RESULT", "c_stage_result", true},
    {ClientMessageType::C_STAGE_BOOSTER_USAGE, "C_STAGE_BOOSTER_USAGE", "c_stage_booster_usage",
     true},
    {ClientMessageType::C_STAGE_ENTER, "C_STAGE_ENTER", "c_stage_enter", true},
    {ClientMessageType::C_PRIVILEGE_INFO, "C_PRIVILEGE_INFO", "c_privilege_info", true},
    {ClientMessageType::C_PRIVILEGE_REWARD, "C_PRIVILEGE_REWARD", "c_privilege_reward", true},
    {ClientMessageType::C_REWARD_CLAIM, "C_REWARD_CLAIM", "c_reward_claim", true},
    {ClientMessageType::C_ACTIVITY_DAILYCHALLENGE_INFO, "C_ACTIVITY_DAILYCHALLENGE_INFO",
     "c_activity_dailychallenge_info", true},
    {ClientMessageType::C_ACTIVITY_DAILYCHALLENGE_REPORT, "C_ACTIVITY_DAILYCHALLENGE_REPORT",
     "c_activity_dailychallenge_report", true},
    {ClientMessageType::C_USER_DEBUG, "C_USER_DEBUG", "c_user_debug", true},
}};

// Server types are only looked up by name, so a row needs neither a wire name nor an
// acknowledgement flag.
struct ServerTypeRow {
    ServerMessageType type;
    const char* member;
};

constexpr std::array<ServerTypeRow, 9> kServerTypes{{
    {ServerMessageType::None, "NONE"},
    {ServerMessageType::S_ERROR, "S_ERROR"},
    {ServerMessageType::S_ACK, "S_ACK"},
    {ServerMessageType::S_ACTION, "S_ACTION"},
    {ServerMessageType::S_KEEP_ALIVE, "S_KEEP_ALIVE"},
    {ServerMessageType::S_CONTROL_PARAMS, "S_CONTROL_PARAMS"},
    {ServerMessageType::S_HINT, "S_HINT"},
    {ServerMessageType::S_USER_WEALTH, "S_USER_WEALTH"},
    {ServerMessageType::S_NOTIFICATION_DAILY_REWARD, "S_NOTIFICATION_DAILY_REWARD"},
}};

// Whether two texts are equal in any letter case. Every message received is looked up twice,
// so the lookup compares in place rather than making upper-case copies.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a holds. The casts are needed since std::toupper is undefined for negative char
    // values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

// Wraps the handler so that its failure is logged here and does not travel through Raise into
// Route. Only exceptions derived from std::exception are held back; others pass on.
Engine::Event<const ServerMessageModel&>::Id NotificationEvent::Subscribe(Handler handler) {
    return event_.Subscribe([handler = std::move(handler)](const ServerMessageModel& msg) {
        try {
            handler(msg);
        } catch (const std::exception& error) {
            DevLog::LogError(std::string("A push listener failed: ") + error.what());
        }
    });
}

std::string GlobalWebSocketHelper::GetStr(ClientMessageType msgType) {
    for (const ClientTypeRow& row : kClientTypes)
        if (row.type == msgType) return row.wire;
    // A type without a row gets the same text as None.
    return "none";
}

bool GlobalWebSocketHelper::NeedACK(ClientMessageType msgType) {
    for (const ClientTypeRow& row : kClientTypes)
        if (row.type == msgType) return row.needAck;
    return false;
}

ClientMessageType GlobalWebSocketHelper::StrToCMsgType(std::string_view str) {
    if (str.empty()) return ClientMessageType::None;
    // These names match no member name, so they are tested first, and in exact case. The other
    // wire names equal their member names but for case: "c_stage_home" finds C_STAGE_HOME.
    if (str == "c_payment_google_verification" || str == "c_payment_apple_verification")
        return ClientMessageType::C_PAYMENT_VERIFICATION;
    for (const ClientTypeRow& row : kClientTypes)
        if (SameIgnoringCase(row.member, str)) return row.type;
    return ClientMessageType::None;
}

ServerMessageType GlobalWebSocketHelper::StrToSMsgType(std::string_view str) {
    if (str.empty()) return ServerMessageType::None;
    for (const ServerTypeRow& row : kServerTypes)
        if (SameIgnoringCase(row.member, str)) return row.type;
    // An unknown name is not an error: GenericWebSocket passes such a message on through its
    // default case.
    return ServerMessageType::None;
}

GlobalWebSocketHelper::State& GlobalWebSocketHelper::state() {
    // Built on the first call, so the state does not depend on the order in which static objects
    // of other files are set up.
    static State held;
    return held;
}

WebSocketTransportFactory GlobalWebSocketHelper::DefaultTransportFactory() {
    return EngineWebSocketTransport::Factory();
}

void GlobalWebSocketHelper::UseSettings(const Engine::Settings& settings) {
    SetTransportFactory(EngineWebSocketTransport::Factory(settings));
    SetReplyTimeoutSeconds(settings.GetDouble(kReplyTimeoutSetting, kDefaultReplyTimeoutSeconds));
}

std::string GlobalWebSocketHelper::GetWSAddress() {
    return Pelk::Global::URLHelper::WebSocketURL();
}

Engine::Task<void> GlobalWebSocketHelper::ConnectAsync(bool throwOnFailed) {
    State& s = state();
    if (!s.webSocket) {
        // The address and a copy of the factory are fixed here. A later change of
        // s.transportFactory takes effect only for a socket made after ForgetConnection.
        s.webSocket = GenericWebSocket::Create(GetWSAddress(), s.transportFactory);
        GenericWebSocket& socket = *s.webSocket;
        // Subscribed once, when the socket is made. Reconnects reuse the same object, so
        // subscribing on each connect would deliver every event several times.
        socket.OnConnected.Subscribe([] {
            state().onConnected.Raise();
            if (state().dismissNetErrorDialog) state().dismissNetErrorDialog();
        });
        socket.OnDisconnected.Subscribe([] { state().onDisconnected.Raise(); });
        socket.OnMessage.Subscribe([](const ServerMessageModel& msg) { Route(msg); });
        // false marks a reconnect that is already running; true below marks that the automatic
        // attempts are over and the player has to act.
        socket.NeedShowReconnectDialog.Subscribe([] { ShowReconnectDialog(false); });
        socket.NeedManualReconnect.Subscribe([] { ShowReconnectDialog(true); });
    }
    s.inited = true;
    // A local owner keeps the socket alive over the await even if ForgetConnection resets the
    // shared one meanwhile.
    std::shared_ptr<GenericWebSocket> socket = s.webSocket;
    co_await socket->ConnectAsync(throwOnFailed);
}

void GlobalWebSocketHelper::Close() {
    // Closes only the transport: the socket object, its listeners and the waiting requests stay,
    // unlike in ForgetConnection.
    if (state().webSocket) state().webSocket->RemoveAndCloseCurrentWebsocket();
}

void GlobalWebSocketHelper::ForgetConnection() {
    State& s = state();
    if (s.webSocket) {
        s.webSocket->RemoveAndCloseCurrentWebsocket();
        // The socket's own coroutines may hold it beyond the reset below, so its listeners are
        // removed to keep it from raising events into the state of a later connection.
        s.webSocket->OnConnected.Clear();
        s.webSocket->OnDisconnected.Clear();
        s.webSocket->OnMessage.Clear();
        s.webSocket->NeedShowReconnectDialog.Clear();
        s.webSocket->NeedManualReconnect.Clear();
    }
    s.webSocket.reset();
    s.requestResponseDict.clear();
    s.inited = false;
}

void GlobalWebSocketHelper::ShowReconnectDialog(bool needManualClick) {
    // With the dialog disabled the request is dropped, while the reconnect itself goes on in the
    // socket.
    if (!state().enableReconnectDialog) return;
    if (state().showNetErrorDialog) state().showNetErrorDialog(needManualClick);
}

// Takes each message that the socket raises, so keep-alives and timings, which the socket uses up
// itself, do not come here. The acknowledgement is noted before the request type is looked at: an
// acknowledgement without a request type is raised as a notification, yet still restarts the
// waiting time of its request.
void GlobalWebSocketHelper::Route(const ServerMessageModel& msg) {
    auto& pending = state().requestResponseDict;
    auto it = pending.find(msg.ClientID);
    // Only the first acknowledgement or error sets the time; a repeated one must not extend the
    // wait.
    if (it != pending.end() && !it->second.acknowledgedAt &&
        (msg.ResolvedType == ServerMessageType::S_ACK ||
         msg.ResolvedType == ServerMessageType::S_ERROR))
        it->second.acknowledgedAt = BaseUtilities::GetClientMillisecondTimestamp();
    if (msg.ResolvedRequestType == ClientMessageType::None) {
        state().onNotification.Raise(msg);
        return;
    }
    // The first reply completes the request; one that comes after it, before the request has
    // read it, is dropped like a reply for no waiting request.
    if (it != pending.end() && !it->second.reply) it->second.reply = msg;
}

bool GlobalWebSocketHelper::ReplyOverdue(const PendingRequest& pending) {
    // Counted from the acknowledgement once there is one, else from the sending: resends and
    // reconnects keep an unacknowledged request alive only this long.
    const int64_t since = pending.acknowledgedAt.value_or(pending.sentAt);
    const int64_t waited = BaseUtilities::GetClientMillisecondTimestamp() - since;
    // Compared as double so that fractions of a second count: with a limit of 1.5 s, 1500 ms is
    // still in time and 1501 ms is overdue.
    return static_cast<double>(waited) > state().replyTimeoutSeconds * 1000.0;
}

ServerErrorModel GlobalWebSocketHelper::ReplyTimeoutError(ClientMessageType type) {
    // Fields other than the two set below keep the values FakeError gives them.
    ServerErrorModel error = FakeError();
    error.Message = "The server did not answer in time";
    error.Reason = GetStr(type) + " reply timed out";
    return error;
}

std::string GlobalWebSocketHelper::NotAcknowledgedMessage(ClientMessageType type) {
    return GetStr(type) + " was never acknowledged by the server";
}

ServerErrorModel GlobalWebSocketHelper::ReadServerError(const ServerMessageModel& reply,
                                                        ClientMessageType /*type*/) {
    // An error without a payload is still an error, with every field at its default.
    ServerErrorModel error =
        reply.Payload.is_null() ? ServerErrorModel{} : reply.TryGetPayloadData<ServerErrorModel>();
    // Only these two codes are carried over into CommonErrorCode; for others the field stays as it
    // was read. A payload that cannot be converted leaves this method as an exception.
    if (error.ErrorCode == static_cast<int32_t>(CommonResponseErrorCode::TIME_ERROR))
        error.CommonErrorCode = CommonResponseErrorCode::TIME_ERROR;
    else if (error.ErrorCode == static_cast<int32_t>(CommonResponseErrorCode::CURRENCY_ERROR))
        error.CommonErrorCode = CommonResponseErrorCode::CURRENCY_ERROR;
    return error;
}

// Decides which errors HandleCommonError is meant for, so a code added to one of the two must be
// added to the other.
bool GlobalWebSocketHelper::ShouldReactTo(int32_t code, ClientMessageType type) {
    if (code == static_cast<int32_t>(CommonResponseErrorCode::TIME_ERROR)) return true;
    // The wealth request is itself the reaction to a currency error; reacting again to its own
    // currency error would request the wealth for ever.
    if (code == static_cast<int32_t>(CommonResponseErrorCode::CURRENCY_ERROR))
        return type != ClientMessageType::C_USER_WEALTH;
    return false;
}

Engine::Task<void> GlobalWebSocketHelper::HandleCommonError(int32_t code) {
    if (code == static_cast<int32_t>(CommonResponseErrorCode::CURRENCY_ERROR)) {
        co_await SyncWealthAfterCurrencyError();
    } else if (code == static_cast<int32_t>(CommonResponseErrorCode::TIME_ERROR)) {
        // Not awaited, unlike the wealth request, so the failed request need not wait up to
        // kTimeSyncLimitMs for its error. Passing false makes a missing answer end without an
        // exception.
        TimeSyncAsync(false).Forget();
    }
}

Engine::Task<void> GlobalWebSocketHelper::SyncWealthAfterCurrencyError() {
    // Whatever becomes of the wealth request, the request that met the currency error still ends
    // with its own error: a failure here is reported and goes no further.
    try {
        co_await Pelk::Global::UserManager::RequestWealth();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

// Returns the client id under which the answer will arrive. ConnectAsync must have made the socket
// before this is called.
std::string GlobalWebSocketHelper::SendMessage(ClientMessageType type,
                                               std::optional<Engine::Json> payload) {
    return state().webSocket->SendAsync(type, std::move(payload));
}

// Measures one round trip and takes the server's time to lie at its middle. On failure the offset
// set earlier stays in force.
Engine::Task<void> GlobalWebSocketHelper::TimeSyncAsync(bool throwWhenFailed) {
    std::shared_ptr<GenericWebSocket> socket = state().webSocket;
    if (!socket) co_return;
    struct Measure {
        std::string clientId;
        int64_t sendTs = -1;
        int64_t recvTs = -1;
        int64_t serverTs = -1;
    };
    // Shared between this coroutine, the listener and the wait condition; recvTs above 0 is the
    // sign that an answer was accepted.
    auto measure = std::make_shared<Measure>();
    measure->clientId = SendMessage(ClientMessageType::C_TIME_SYNC);
    measure->sendTs = BaseUtilities::GetClientMillisecondTimestamp();
    auto now = [] { return BaseUtilities::GetClientMillisecondTimestamp(); };
    // An answer without a positive server time, or with one past any sane date, cannot give an
    // offset; it is ignored.
    const auto listener =
        socket->OnMessage.Subscribe([measure, now](const ServerMessageModel& msg) {
            if (msg.ClientID != measure->clientId || measure->recvTs > 0 || msg.Ts <= 0 ||
                msg.Ts > Pelk::Global::TimeCorrectionManager::kMaxServerTimestamp)
                return;
            const int64_t at = now();
            // The same limit ends the wait below, so an answer that comes too late cannot set an
            // offset from a long, uneven round trip.
            if (at - measure->sendTs > kTimeSyncLimitMs) return;
            measure->recvTs = at;
            measure->serverTs = msg.Ts;
        });
    // Removes the listener on every way out, including the exception at the end, and holds the
    // socket so that its event still exists then.
    struct Unsubscribe {
        std::shared_ptr<GenericWebSocket> socket;
        Engine::Event<const ServerMessageModel&>::Id id;
        ~Unsubscribe() { socket->OnMessage.Unsubscribe(id); }
    } unsubscribe{socket, listener};
    const std::function<bool()> settled = [measure, now] {
        return measure->recvTs > 0 || now() - measure->sendTs > kTimeSyncLimitMs;
    };
    co_await Engine::WaitUntil(settled);
    if (measure->recvTs > 0) {
        // Example: sent at 1000, received at 1200, server time 5100. Half the round trip is 100,
        // so the offset is 5100 - 1000 - 100 = 4000, to be added to the client's time.
        const int64_t delta =
            measure->serverTs - measure->sendTs - (measure->recvTs - measure->sendTs) / 2;
        Pelk::Global::TimeCorrectionManager::SetDelta(static_cast<double>(delta));
        co_return;
    }
    if (throwWhenFailed) throw std::runtime_error(kTimeSyncFailedMessage);
}

} // namespace Game::WebSocket
