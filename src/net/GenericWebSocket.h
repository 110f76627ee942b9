#pragma once
// Game::WebSocket::GenericWebSocket: the app's one connection to the game server. It makes a
// transport socket per connect (each address carries "reconnect_count"), connects with up to three
// attempts, asks for the server's timings, exchanges keep-alives, sends every message that needs
// an acknowledgement again until it is acknowledged, drops a connection that has gone silent and
// reconnects: at once behind the reconnect dialog when messages wait, else quietly after a random
// pause. Its three loops carry generation numbers and end once their number has moved on.
// Main thread only; made as a shared object because its loops keep it alive while they run.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "src/net/ClientMessageModel.h"
#include "src/net/ClientMessageType.h"
#include "src/net/ControlParams.h"
#include "src/net/QueryParams.h"
#include "src/net/ServerMessageModel.h"
#include "src/net/WebSocketTransport.h"

namespace Game::WebSocket {

class GenericWebSocket : public std::enable_shared_from_this<GenericWebSocket> {
public:
    enum class State : int32_t { Idle = 0, Connecting = 1, Connected = 2, Closed = 3 };

    static constexpr int kConnectAttempts = 3;
    static constexpr int kConnectRetryPauseMs = 1000;
    static constexpr int kAutoReconnectCycles = 3;
    static constexpr int kAutoReconnectMinPauseMs = 5000;
    static constexpr int kAutoReconnectMaxPauseMs = 15000; // exclusive
    static constexpr int kLoopPassMs = 1000;

    static std::shared_ptr<GenericWebSocket> Create(std::string address,
                                                    WebSocketTransportFactory factory);

    Engine::Event<> NeedShowReconnectDialog;
    Engine::Event<> NeedManualReconnect;
    Engine::Event<> OnConnected;
    Engine::Event<> OnDisconnected;
    Engine::Event<const ServerMessageModel&> OnMessage;

    Engine::Task<void> ConnectAsync(bool throwOnFailed = false);
    std::string SendAsync(ClientMessageType type, std::optional<Engine::Json> playload = {});
    void SendAsync(const ClientMessageModel& msg);
    void CloseAsync() { RemoveAndCloseCurrentWebsocket(); }
    void RemoveAndCloseCurrentWebsocket();

    State CurState() const { return curState_; }
    const ControlParams& GetControlParams() const { return controlParams_; }
    bool IsAutoReconnecting() const { return isAutoReconnecting_; }
    // Whether a message still waits for its acknowledgement.
    bool IsPendingAck(const std::string& clientId) const {
        return needACKMsgDict_.count(clientId) != 0;
    }
    bool HasTransport() const { return webSocket_ != nullptr; }
    // Stops waiting for the acknowledgement of a message whose sender has given up on it: it is
    // not sent again, and no longer keeps a dropped connection reconnecting behind the dialog.
    void AbandonPendingAck(const std::string& clientId);

    void StartKeepAliveTask();
    void StartControlParamsTask();
    void StartACKTask();
    void StopKeepAliveTask() { ++keepAliveTaskID_; }
    void StopControlParamsTask() { ++controlParamsTaskID_; }
    void StopACKTask();
    void OnConnectFailed();

    // Makes a client envelope: fresh client id, server time, integrity token and wire type.
    static ClientMessageModel CreateMsg(ClientMessageType type);

private:
    GenericWebSocket(std::string address, WebSocketTransportFactory factory);

    void CreateSocket();
    void HandleOpen(const WebSocketTransport* from);
    void HandleClose(const WebSocketTransport* from);
    void HandleMessage(const WebSocketTransport* from, const std::string& text);
    void CloseHandling();
    void DropConnection();
    void ApplyControlParams(const ControlParams& received);
    void StartAutoReconnect();

    static Engine::Task<void> RunConnect(std::shared_ptr<GenericWebSocket> self,
                                         bool throwOnFailed);
    static Engine::Task<void> AutoReconncetAsync(std::shared_ptr<GenericWebSocket> self);
    static Engine::Task<void> ControlParamsTask(std::shared_ptr<GenericWebSocket> self, int32_t id);
    static Engine::Task<void> KeepAliveTask(std::shared_ptr<GenericWebSocket> self, int32_t id);
    static Engine::Task<void> ACKTask(std::shared_ptr<GenericWebSocket> self, int32_t id);

    WebSocketTransportFactory factory_;
    std::shared_ptr<WebSocketTransport> webSocket_;
    std::string address_;
    Pelk::Global::QueryParams addressParams_;
    int32_t reconnectCount_ = 0;
    State curState_ = State::Idle;
    bool isAutoReconnecting_ = false;
    int32_t ackTaskID_ = 0;
    // The generation whose acknowledgement loop runs now, so that one generation never has two.
    std::optional<int32_t> runningAckLoop_;
    std::map<std::string, ClientMessageModel> needACKMsgDict_;
    std::map<std::string, int64_t> needACKMsgTimeoutTsDict_;
    // Ids in the order they were first sent, with the time of each one's last sending.
    std::vector<std::pair<std::string, int64_t>> needACKMsgSendTsDict_;
    std::vector<std::string> needResendList_;
    int32_t controlParamsSendInterval_ = 2000;
    int32_t controlParamsTaskID_ = 0;
    ControlParams controlParams_{5000, 30000, 3000};
    int32_t ping_id_ = 1;
    int32_t keepAliveTaskID_ = 0;
    int64_t lastReceiveKeepAliveTs_ = 0;
};

} // namespace Game::WebSocket
