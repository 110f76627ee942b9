#pragma once
// Socket tests over real loopback against the local game server in-process: a runtime on the real
// clock, the device clock the machine's, the socket host the server's endpoint over plain ws, and
// the facade making engine sockets. Frames run back to back, each after a short wait for socket
// activity, until a condition holds or a wall-clock limit passes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "server/GameServer.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UserManager.h"
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "tests/src/net/NetFixture.h"
#include "tests/support/NetworkPump.h"

namespace NetTest {

class LoopbackSocketTest : public NetTestBase {
protected:
    using Socket = Game::WebSocket::GenericWebSocket;

    void SetUp() override {
        NetTestBase::SetUp();
        Pelk::Utility::BaseUtilities::SetSources({.device = std::make_shared<EchoDevice>()});
        runtime_ = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.clock = std::make_shared<Engine::RealClock>()});
        server_.Start();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server_.endpoint(),
                                           .apiScheme = "http",
                                           .socketHost = server_.endpoint(),
                                           .socketScheme = "ws"});
        GlobalWebSocketHelper::ForgetConnection();
        Engine::WebSocketOptions options;
        options.connectTimeoutSeconds = kConnectTimeoutSeconds;
        GlobalWebSocketHelper::SetTransportFactory(
            Game::WebSocket::EngineWebSocketTransport::Factory(options));
        GlobalWebSocketHelper::SetReplyTimeoutSeconds(30);
        GlobalWebSocketHelper::SetEnableReconnectDialog(true);
        GlobalWebSocketHelper::SetNetErrorDialog(
            [this](bool manual) { (manual ? manualDialogs_ : waitingDialogs_)++; },
            [this] { ++dismissals_; });
        Pelk::Global::TimeCorrectionManager::SetDelta(0);
        Pelk::Global::UserManager::ForgetWealth();
    }
    void TearDown() override {
        TestSupport::ForgetSocketFacade();
        runtime_.reset();
        server_.Stop();
        NetTestBase::TearDown();
    }

    // Runs frames until done() holds or realSeconds of wall time have passed.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 5) {
        return TestSupport::RunFramesUntil(*runtime_, done, realSeconds,
                                           {.webRequests = 0, .webSockets = 0.002});
    }
    // Runs frames for realSeconds of wall time.
    void RunFor(double realSeconds) {
        RunUntil([] { return false; }, realSeconds);
    }
    template <class T> T Await(Engine::Task<T> task, double realSeconds = 10) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, realSeconds))
            << "the call did not end in time";
        return task.Result();
    }

    Socket::State State() const { return GlobalWebSocketHelper::Connection()->CurState(); }
    // Connects the facade and waits until the connection stands at both ends.
    void Connect() {
        Await(GlobalWebSocketHelper::ConnectAsync(true));
        ASSERT_EQ(State(), Socket::State::Connected);
        // The server counts the connection a moment after the client sees it open; pushes need it.
        ASSERT_TRUE(RunUntil([this] { return ws().openConnections() >= 1; }));
    }
    PomvexServer::SocketEndpoint& ws() { return server_.sockets(); }
    // Short server timings, so that resends, deadlines and the keep-alive time-out come within
    // seconds; the connection takes them with its first control-parameter answer.
    void ShortTimings() {
        ws().SetControlParams(
            R"({"keep_alive_min_interval":300,"keep_alive_timeout":1500,"ack_timeout":300})");
    }
    void ConnectWithShortTimings() {
        ShortTimings();
        Connect();
        ASSERT_TRUE(RunUntil([] {
            return GlobalWebSocketHelper::Connection()->GetControlParams().AckTimeout == 300;
        }));
    }
    // The "reconnect_count" of every upgrade so far, in order.
    std::vector<std::string> ReconnectCounts() {
        std::vector<std::string> counts;
        for (const auto& upgrade : server_.sockets().Upgrades())
            counts.push_back(upgrade.Query("reconnect_count").value_or("(none)"));
        return counts;
    }

    static constexpr double kConnectTimeoutSeconds = 1;

    PomvexServer::GameServer server_{PomvexServer::GameServerOptions{}};
    std::unique_ptr<Engine::Runtime> runtime_;
    int waitingDialogs_ = 0;
    int manualDialogs_ = 0;
    int dismissals_ = 0;
};

} // namespace NetTest
