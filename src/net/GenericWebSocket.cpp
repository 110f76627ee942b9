/*
 * Runs a WebSocket session as coroutines around one replaceable transport. RunConnect makes a
 * transport through CreateSocket, waits until its callbacks change curState_, then starts the
 * loops that ask for timings, send pings and resend unacknowledged messages. A loss, whether
 * reported by the transport or found by a loop, goes to CloseHandling, which picks the way to
 * reconnect. RemoveAndCloseCurrentWebsocket ends the loops by raising their numbers but keeps
 * unacknowledged messages, so the next connection can send them again. Code that resumes after an
 * await checks state, number or transport again, since another connect may have run meanwhile.
 */
#include "src/net/GenericWebSocket.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "engine/async/Scheduler.h"
#include "src/foundation/BaseUtilities.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"

namespace Game::WebSocket {

namespace {

using Pelk::Utility::BaseUtilities;

int64_t Now() { return BaseUtilities::GetClientMillisecondTimestamp(); }

Engine::DelayAwaiter WaitMs(int64_t ms) {
    // The division is done in double so that parts of a second survive: 7350 ms becomes 7.35 s,
    // not 7.
    return Engine::Delay(static_cast<double>(ms) / 1000.0, Engine::TimeKind::Unscaled);
}

// The quiet reconnect's pause, in whole milliseconds from the minimum up to the maximum. It is
// drawn from a source of the socket's own, not from the engine's shared one: a seeded game must
// play the same pieces whether or not its connection dropped and reconnected meanwhile.
int64_t ReconnectPauseMs() {
    static std::mt19937 generator{std::random_device{}()};
    // uniform_int_distribution includes both ends, so one is taken off the exclusive maximum:
    // draws run from 5000 to 14999.
    return std::uniform_int_distribution<int64_t>(
        GenericWebSocket::kAutoReconnectMinPauseMs,
        GenericWebSocket::kAutoReconnectMaxPauseMs - 1)(generator);
}

// 32 lower-case hex digits in the 8-4-4-4-12 grouping.
std::string NewClientId() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    uint64_t bits = 0;
    for (int i = 0; i < 32; ++i) {
        // One 64-bit draw holds sixteen hex digits, so a new one is needed at digits 0 and 16;
        // digits are taken from the low end.
        if (i % 16 == 0) bits = generator();
        if (i == 8 || i == 12 || i == 16 || i == 20) id.push_back('-');
        id.push_back(kHex[bits & 0xF]);
        bits >>= 4;
    }
    return id;
}

} // namespace

// The constructor is private, so std::make_shared cannot call it. A shared_ptr must own the
// object, because connecting relies on shared_from_this and weak_from_this.
std::shared_ptr<GenericWebSocket> GenericWebSocket::Create(std::string address,
                                                           WebSocketTransportFactory factory) {
    return std::shared_ptr<GenericWebSocket>(
        new GenericWebSocket(std::move(address), std::move(factory)));
}

GenericWebSocket::GenericWebSocket(std::string address, WebSocketTransportFactory factory)
    : factory_(std::move(factory)), address_(std::move(address)) {}

ClientMessageModel GenericWebSocket::CreateMsg(ClientMessageType type) {
    // One reading serves both Ts and the token, so the token belongs to the very time that is
    // sent.
    const int64_t ts = BaseUtilities::GetMillisecondTimestamp();
    ClientMessageModel msg;
    msg.ClientID = NewClientId();
    msg.Ts = ts;
    if (auto token = BaseUtilities::JiaMuSi(ts)) msg.JMS = token->second;
    msg.Type = GlobalWebSocketHelper::GetStr(type);
    return msg;
}

// Prepares the next transport and its callbacks but does not open it; RunConnect calls Connect
// afterwards. The count is written before it is raised, so the first address carries 0 and the
// second 1; an attempt that yields no transport uses up a number too.
void GenericWebSocket::CreateSocket() {
    addressParams_.Set("reconnect_count", std::to_string(reconnectCount_));
    ++reconnectCount_;
    const std::string url =
        Pelk::Global::URLHelper::AssembleWebSocketURLStr(address_, addressParams_);
    webSocket_ = factory_ ? factory_(url) : nullptr;
    if (!webSocket_) return;
    // The callbacks hold a weak reference, as a strong one would form a cycle with the transport
    // this object owns. The raw pointer is only an identity to compare with webSocket_ and is not
    // dereferenced.
    std::weak_ptr<GenericWebSocket> weak = weak_from_this();
    const WebSocketTransport* from = webSocket_.get();
    webSocket_->OnOpen = [weak, from] {
        if (auto self = weak.lock()) self->HandleOpen(from);
    };
    webSocket_->OnClose = [weak, from] {
        if (auto self = weak.lock()) self->HandleClose(from);
    };
    webSocket_->OnMessage = [weak, from](const std::string& text) {
        if (auto self = weak.lock()) self->HandleMessage(from, text);
    };
    // Transport errors are always followed by a close, which is what the engine acts on.
    webSocket_->OnError = [](const std::string&) {};
}

void GenericWebSocket::RemoveAndCloseCurrentWebsocket() {
    if (!webSocket_) return;
    // A loop asleep in WaitMs wakes once more, sees a different number and leaves.
    ++controlParamsTaskID_;
    ++keepAliveTaskID_;
    StopACKTask();
    // The member is emptied and the handlers cleared before Close, so a close reported from inside
    // that call cannot come back into HandleClose.
    std::shared_ptr<WebSocketTransport> dropped = std::move(webSocket_);
    dropped->ClearHandlers();
    dropped->Close();
}

void GenericWebSocket::StopACKTask() {
    ++ackTaskID_;
    // Only the resend deadlines go. Messages and send times stay, so a waiting message gets a full
    // new deadline on the next connection instead of dropping it for time spent offline.
    needACKMsgTimeoutTsDict_.clear();
}

Engine::Task<void> GenericWebSocket::ConnectAsync(bool throwOnFailed) {
    // This also returns while another connect is under way, so completion alone does not mean the
    // connection is open; AutoReconncetAsync reads curState_ afterwards.
    if (curState_ == State::Connecting || curState_ == State::Connected) co_return;
    co_await RunConnect(shared_from_this(), throwOnFailed);
}

Engine::Task<void> GenericWebSocket::RunConnect(std::shared_ptr<GenericWebSocket> self,
                                                bool throwOnFailed) {
    for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
        // Connecting must be set before Connect: a close during the attempt then counts as quiet
        // in CloseHandling, and this loop makes the next try instead of a second reconnect.
        self->curState_ = State::Connecting;
        self->RemoveAndCloseCurrentWebsocket();
        self->CreateSocket();
        const WebSocketTransport* mine = self->webSocket_.get();
        if (mine) {
            self->webSocket_->Connect();
        } else {
            self->curState_ = State::Closed; // no transport could be made: a failed attempt
        }
        const std::function<bool()> settled = [&self, mine] {
            return self->curState_ != State::Connecting || self->webSocket_.get() != mine;
        };
        co_await Engine::WaitUntil(settled);
        // The owner closed the connection while it was being made: nothing more to do.
        if (self->curState_ == State::Connecting && self->webSocket_.get() != mine) co_return;
        if (self->curState_ == State::Connected) {
            // The loops start before OnConnected is raised, so a listener that sends from it
            // already has resending in place.
            self->StartControlParamsTask();
            self->StartKeepAliveTask();
            self->StartACKTask();
            self->OnConnected.Raise();
            co_return;
        }
        if (attempt < kConnectAttempts) {
            co_await WaitMs(kConnectRetryPauseMs);
            // Another connect took over during the pause; a further attempt would drop its socket.
            if (self->curState_ == State::Connecting || self->curState_ == State::Connected)
                co_return;
        }
    }
    // The last failure is reported one way only: by this exception or through OnConnectFailed.
    if (throwOnFailed) throw std::runtime_error("GlobalWS connect failed");
    self->OnConnectFailed();
}

void GenericWebSocket::OnConnectFailed() {
    // During a quiet reconnect nothing is raised here, since AutoReconncetAsync raises
    // NeedManualReconnect itself after its last cycle.
    if (!isAutoReconnecting_) NeedManualReconnect.Raise();
}

void GenericWebSocket::HandleOpen(const WebSocketTransport* from) {
    if (from != webSocket_.get()) return;
    // Only the state changes here; RunConnect notices it in WaitUntil, then starts the loops and
    // raises OnConnected.
    curState_ = State::Connected;
}

void GenericWebSocket::HandleClose(const WebSocketTransport* from) {
    if (from != webSocket_.get()) return;
    CloseHandling();
}

void GenericWebSocket::CloseHandling() {
    if (curState_ == State::Closed) return;
    RemoveAndCloseCurrentWebsocket();
    // Read before curState_ is overwritten. Quiet means that RunConnect or AutoReconncetAsync is
    // already retrying, so no further reconnect is begun here.
    const bool quiet = curState_ == State::Connecting || isAutoReconnecting_;
    // Must precede the reconnect below: ConnectAsync does nothing while the state still reads
    // Connected.
    curState_ = State::Closed;
    OnDisconnected.Raise();
    if (quiet) return;
    if (!needACKMsgDict_.empty()) {
        NeedShowReconnectDialog.Raise();
        ConnectAsync(false).Forget();
    } else {
        StartAutoReconnect();
    }
}

void GenericWebSocket::DropConnection() {
    RemoveAndCloseCurrentWebsocket();
    CloseHandling();
}

void GenericWebSocket::StartAutoReconnect() {
    if (curState_ == State::Connecting || isAutoReconnecting_) return;
    isAutoReconnecting_ = true;
    AutoReconncetAsync(shared_from_this()).Forget();
}

// Each cycle is a pause and a connect of up to three attempts, so at most nine attempts pass
// before NeedManualReconnect.
Engine::Task<void> GenericWebSocket::AutoReconncetAsync(std::shared_ptr<GenericWebSocket> self) {
    for (int cycle = 0; cycle < kAutoReconnectCycles; ++cycle) {
        co_await WaitMs(ReconnectPauseMs());
        // SendAsync clears the flag when it takes over with a connect behind the dialog; the quiet
        // run then ends.
        if (!self->isAutoReconnecting_) co_return;
        if (self->curState_ == State::Connecting || self->curState_ == State::Connected) {
            self->isAutoReconnecting_ = false;
            co_return;
        }
        co_await self->ConnectAsync(false);
        if (self->curState_ == State::Connected) {
            self->isAutoReconnecting_ = false;
            co_return;
        }
    }
    self->isAutoReconnecting_ = false;
    self->NeedManualReconnect.Raise();
}

void GenericWebSocket::HandleMessage(const WebSocketTransport* from, const std::string& text) {
    // Late events of a replaced transport are ignored, here as in HandleOpen and HandleClose, so
    // they cannot alter its successor's state.
    if (from != webSocket_.get()) return;
    std::optional<ServerMessageModel> msg = ServerMessageModel::Parse(text);
    if (!msg) return;
    msg->ResolveType();
    switch (msg->ResolvedType) {
        case ServerMessageType::S_CONTROL_PARAMS: {
            ControlParams received;
            try {
                received = msg->TryGetPayloadData<ControlParams>();
            } catch (const PayloadConversionException&) {
                // The task number is left alone, so ControlParamsTask goes on asking until a
                // readable answer comes.
                return;
            }
            ApplyControlParams(received);
            ++controlParamsTaskID_;
            return;
        }
        case ServerMessageType::S_KEEP_ALIVE:
            // Of the messages received, only this one counts as a sign of life for KeepAliveTask.
            lastReceiveKeepAliveTs_ = Now();
            return;
        case ServerMessageType::S_ERROR:
        case ServerMessageType::S_ACK:
            // An error settles a message just as an acknowledgement does: it is not sent again.
            // Both still go on to OnMessage.
            AbandonPendingAck(msg->ClientID);
            break;
        default:
            break;
    }
    OnMessage.Raise(*msg);
}

void GenericWebSocket::AbandonPendingAck(const std::string& clientId) {
    // All three containers must lose the id. One left among the send times would still be given a
    // deadline by ACKTask while other messages wait, and could then drop the connection for a
    // message that is no longer pending.
    needACKMsgDict_.erase(clientId);
    needACKMsgTimeoutTsDict_.erase(clientId);
    auto& sends = needACKMsgSendTsDict_;
    sends.erase(std::remove_if(sends.begin(), sends.end(),
                               [&](const auto& entry) { return entry.first == clientId; }),
                sends.end());
}

// Each timing is judged by itself: 8000, 0 and 5000 received over the defaults 5000, 30000 and
// 3000 give 8000, 30000 and 5000.
void GenericWebSocket::ApplyControlParams(const ControlParams& received) {
    // A timing the message leaves out reads as 0; a zero or negative keep-alive time-out would drop
    // every connection at once and reconnect for ever, so only present, positive values apply.
    if (received.KeepAliveMinInterval > 0)
        controlParams_.KeepAliveMinInterval = received.KeepAliveMinInterval;
    if (received.KeepAliveTimeout > 0) controlParams_.KeepAliveTimeout = received.KeepAliveTimeout;
    if (received.AckTimeout > 0) controlParams_.AckTimeout = received.AckTimeout;
}

std::string GenericWebSocket::SendAsync(ClientMessageType type,
                                        std::optional<Engine::Json> playload) {
    if (curState_ == State::Closed) {
        NeedShowReconnectDialog.Raise();
        // Ends a quiet reconnect in favour of this visible one, and lets OnConnectFailed raise
        // NeedManualReconnect if it fails.
        isAutoReconnecting_ = false;
        ConnectAsync(false).Forget();
    }
    ClientMessageModel msg = CreateMsg(type);
    if (playload) msg.Payload = std::move(*playload);
    if (GlobalWebSocketHelper::NeedACK(type)) {
        // Recorded before sending, so that an acknowledgement finds the entry however soon it
        // comes.
        needACKMsgDict_[msg.ClientID] = msg;
        needACKMsgSendTsDict_.emplace_back(msg.ClientID, Now());
    }
    SendAsync(msg);
    return msg.ClientID;
}

void GenericWebSocket::SendAsync(const ClientMessageModel& msg) {
    if (curState_ == State::Closed) {
        NeedShowReconnectDialog.Raise();
        isAutoReconnecting_ = false;
        ConnectAsync(false).Forget();
    }
    // Without a transport nothing goes out; a message recorded in needACKMsgDict_ is sent later by
    // ACKTask, with the same client id.
    if (webSocket_) webSocket_->SendText(msg.ToJsonText());
}

void GenericWebSocket::StartControlParamsTask() {
    ++controlParamsTaskID_;
    ControlParamsTask(shared_from_this(), controlParamsTaskID_).Forget();
}

Engine::Task<void> GenericWebSocket::ControlParamsTask(std::shared_ptr<GenericWebSocket> self,
                                                       int32_t id) {
    while (self->webSocket_ && self->controlParamsTaskID_ == id) {
        self->SendAsync(ClientMessageType::C_CONTROL_PARAMS);
        co_await WaitMs(self->controlParamsSendInterval_);
    }
}

void GenericWebSocket::StartKeepAliveTask() {
    // Silence is counted afresh; otherwise time spent offline could drop the new connection at
    // once.
    lastReceiveKeepAliveTs_ = Now();
    ++keepAliveTaskID_;
    KeepAliveTask(shared_from_this(), keepAliveTaskID_).Forget();
}

Engine::Task<void> GenericWebSocket::KeepAliveTask(std::shared_ptr<GenericWebSocket> self,
                                                   int32_t id) {
    while (self->webSocket_ && self->keepAliveTaskID_ == id) {
        const int64_t elapsed = Now() - self->lastReceiveKeepAliveTs_;
        // With the default timings, silence of 5000 to 30000 ms brings a ping about every five
        // seconds, and the first check beyond 30000 drops the connection.
        if (elapsed > self->controlParams_.KeepAliveTimeout) {
            self->DropConnection();
            co_return;
        }
        if (elapsed >= self->controlParams_.KeepAliveMinInterval) {
            self->SendAsync(ClientMessageType::C_KEEP_ALIVE, Engine::Json{{"id", self->ping_id_}});
            ++self->ping_id_;
            co_await WaitMs(self->controlParams_.KeepAliveMinInterval);
        } else {
            co_await WaitMs(kLoopPassMs);
        }
    }
}

void GenericWebSocket::StartACKTask() {
    // Unlike the other two starts, this one does not raise its number, so a second start within
    // one generation must be turned away here.
    if (runningAckLoop_ == ackTaskID_) return;
    runningAckLoop_ = ackTaskID_;
    ACKTask(shared_from_this(), ackTaskID_).Forget();
}

Engine::Task<void> GenericWebSocket::ACKTask(std::shared_ptr<GenericWebSocket> self, int32_t id) {
    struct EndMark {
        GenericWebSocket& socket;
        int32_t id;
        ~EndMark() {
            // A newer loop may have recorded its own number while this one slept; that mark must
            // stay.
            if (socket.runningAckLoop_ == id) socket.runningAckLoop_.reset();
        }
    } endMark{*self, id};
    while (true) {
        co_await WaitMs(kLoopPassMs);
        if (!self->webSocket_ || self->ackTaskID_ != id) co_return;
        if (self->needACKMsgDict_.empty()) continue;
        const int64_t now = Now();
        const int64_t ackTimeout = self->controlParams_.AckTimeout;
        self->needResendList_.clear();
        for (const auto& [clientId, sentAt] : self->needACKMsgSendTsDict_)
            if (now - sentAt > ackTimeout) self->needResendList_.push_back(clientId);
        const std::vector<std::string> due = self->needResendList_;
        for (const std::string& clientId : due) {
            auto deadline = self->needACKMsgTimeoutTsDict_.find(clientId);
            if (deadline == self->needACKMsgTimeoutTsDict_.end()) {
                // Example with a 3000 ms time-out and passes at whole seconds: sent at 0, a
                // message is due at 4000, gets the deadline 10000 and is resent; it is due again
                // at 8000 and resent; at 12000 the deadline has passed and the connection is
                // dropped.
                self->needACKMsgTimeoutTsDict_[clientId] = now + 2 * ackTimeout;
            } else if (deadline->second < now) {
                self->DropConnection();
                co_return;
            }
            auto pending = self->needACKMsgDict_.find(clientId);
            if (pending == self->needACKMsgDict_.end()) continue;
            // A copy, so that an erase from needACKMsgDict_ during the send cannot leave a
            // dangling reference.
            const ClientMessageModel resend = pending->second;
            self->SendAsync(resend);
            for (auto& entry : self->needACKMsgSendTsDict_)
                if (entry.first == clientId) entry.second = now;
        }
    }
}

} // namespace Game::WebSocket
