// The connection engine on the manual clock against the in-process peer: connect attempts,
// control parameters, keep-alive, acknowledgement with resend and drop, reconnection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "tests/src/net/SocketFixture.h"

namespace {

using namespace Game::WebSocket;
using State = GenericWebSocket::State;

class ConnectionEngine : public NetTest::SocketTestBase {
protected:
    int SocketsMade() const { return static_cast<int>(peer_->urls.size()); }
    static std::string ReconnectCount(const std::string& url) {
        auto at = url.find("reconnect_count=");
        if (at == std::string::npos) return "?";
        auto end = url.find('&', at);
        return url.substr(at + 16, end == std::string::npos ? std::string::npos : end - at - 16);
    }
};

TEST_F(ConnectionEngine, ConnectFailsAfterThreeAttemptsEachSocketCountingOn) {
    peer_->refuseConnect = true;
    auto task = GlobalWebSocketHelper::ConnectAsync(true);
    // A second connect while the first runs returns at once.
    auto second = GlobalWebSocketHelper::ConnectAsync(true);
    EXPECT_TRUE(second.IsCompleted());
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 10));
    EXPECT_EQ(SocketsMade(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReconnectCount(peer_->urls[i]), std::to_string(i));
    try {
        task.Result();
        FAIL() << "the connect did not fail";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "GlobalWS connect failed");
    }
    EXPECT_EQ(manualDialogs_, 0);

    // Without asking for the exception, the failure shows the manual-reconnect dialog; the next
    // sockets keep counting.
    auto quiet = GlobalWebSocketHelper::ConnectAsync(false);
    ASSERT_TRUE(RunUntil([&] { return quiet.IsCompleted(); }, 10));
    EXPECT_NO_THROW(quiet.Result());
    EXPECT_EQ(manualDialogs_, 1);
    EXPECT_EQ(ReconnectCount(peer_->urls.back()), "5");
}

TEST_F(ConnectionEngine, AServerThatNeverOpensKeepsTheConnectWaitingForTheTransport) {
    peer_->neverOpen = true;
    auto task = GlobalWebSocketHelper::ConnectAsync(true);
    Run(60);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(Socket().CurState(), State::Connecting);
    peer_->neverOpen = false;
    // The owner's close ends the wait without a failure and without reconnecting.
    GlobalWebSocketHelper::Close();
    Run(1);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(SocketsMade(), 1);
}

TEST_F(ConnectionEngine,
       ControlParametersAreAskedForUntilTheyComeAndApplyOnlyPresentPositiveValues) {
    peer_->answerControlParams = false;
    Connect();
    Run(5);
    EXPECT_EQ(peer_->FramesOf("c_control_params").size(), 3u); // at 0, 2 and 4 s
    peer_->answerControlParams = true;
    peer_->controlParams = {{"keep_alive_min_interval", 10000}, {"keep_alive_timeout", 0}};
    Run(3);
    const size_t asked = peer_->FramesOf("c_control_params").size();
    Run(10);
    EXPECT_EQ(peer_->FramesOf("c_control_params").size(), asked);
    EXPECT_EQ(Socket().GetControlParams().KeepAliveMinInterval, 10000);
    EXPECT_EQ(Socket().GetControlParams().KeepAliveTimeout, 30000); // a 0 would drop at once
    EXPECT_EQ(Socket().GetControlParams().AckTimeout, 3000);        // absent keeps its value

    // Unreadable control parameters change nothing.
    peer_->Push(peer_->Envelope("s_control_params", "", "", {{"ack_timeout", "fast"}}));
    Run(1);
    EXPECT_EQ(Socket().GetControlParams().AckTimeout, 3000);
    EXPECT_EQ(Socket().CurState(), State::Connected);
}

TEST_F(ConnectionEngine, KeepAlivesFollowTheMinimumIntervalAndSilenceDropsTheConnection) {
    peer_->controlParams = {
        {"keep_alive_min_interval", 10000}, {"keep_alive_timeout", 30000}, {"ack_timeout", 3000}};
    peer_->answerKeepAlive = false;
    Connect();
    Run(29);
    auto pings = peer_->FramesOf("c_keep_alive");
    ASSERT_EQ(pings.size(), 2u); // at about 10 and 20 s
    EXPECT_EQ(pings[0].json["payload"], Engine::Json({{"id", 1}}));
    EXPECT_EQ(pings[1].json["payload"], Engine::Json({{"id", 2}}));
    EXPECT_EQ(Socket().CurState(), State::Connected);
    // The check after the third keep-alive's wait finds more than 30 s of silence: dropped; nothing waits for acknowledgement, so no dialog and a
    // quiet reconnect after 5 to 15 s.
    ASSERT_TRUE(RunUntil([&] { return Socket().CurState() == State::Closed; }, 12));
    EXPECT_GT(DeviceMs() - kDeviceStartMs, 30000);
    EXPECT_EQ(peer_->FramesOf("c_keep_alive").size(), 3u);
    EXPECT_TRUE(Socket().IsAutoReconnecting());
    EXPECT_EQ(waitingDialogs_ + manualDialogs_, 0);
    Run(4.5);
    EXPECT_EQ(SocketsMade(), 1);
    peer_->answerKeepAlive = true;
    ASSERT_TRUE(RunUntil([&] { return Socket().CurState() == State::Connected; }, 11));
    EXPECT_EQ(SocketsMade(), 2);
    EXPECT_FALSE(Socket().IsAutoReconnecting());
    // The ping count survives the reconnect.
    Run(40);
    EXPECT_EQ(Socket().CurState(), State::Connected);
    EXPECT_EQ(peer_->FramesOf("c_keep_alive").back().json["payload"]["id"],
              static_cast<int>(peer_->FramesOf("c_keep_alive").size()));
}

TEST_F(ConnectionEngine, QuietReconnectTriesThreeCyclesThenAsksForAManualReconnect) {
    Connect();
    peer_->refuseConnect = true;
    peer_->CloseNewest();
    Run(0.1);
    EXPECT_EQ(Socket().CurState(), State::Closed);
    EXPECT_EQ(waitingDialogs_, 0);
    double waited = 0;
    while (manualDialogs_ == 0 && waited < 80) {
        Run(0.5);
        waited += 0.5;
    }
    EXPECT_EQ(manualDialogs_, 1);
    EXPECT_EQ(SocketsMade(), 1 + 3 * 3);
    // Three pauses of 5 to 15 s and three times three attempts with two 1 s pauses.
    EXPECT_GE(waited, 3 * 5 + 3 * 2 - 1);
    EXPECT_LE(waited, 3 * 15 + 3 * 2 + 1);
    EXPECT_FALSE(Socket().IsAutoReconnecting());
}

TEST_F(ConnectionEngine, AQuietReconnectLeavesTheSeededGameSequenceAlone) {
    // A seeded game draws its pieces from the engine's shared source; a dropped connection that
    // draws its reconnect pause from there too would change the pieces that follow.
    Connect();
    Engine::Random::InitState(7);
    const std::vector<int> expected = {Engine::Random::Range(0, 1000),
                                       Engine::Random::Range(0, 1000)};
    Engine::Random::InitState(7);
    const int first = Engine::Random::Range(0, 1000);
    peer_->refuseConnect = true;
    peer_->CloseNewest();
    Run(0.1);
    ASSERT_TRUE(Socket().IsAutoReconnecting());
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(Engine::Random::Range(0, 1000), expected[1]);
}

TEST_F(ConnectionEngine, UnacknowledgedMessagesAreSentAgainUntilTheDeadlineForcesAReconnect) {
    peer_->dropAcksOf = "c_app_config";
    peer_->holdReplies = true;
    Connect();
    const std::string id = Socket().SendAsync(ClientMessageType::C_APP_CONFIG);
    Run(2.5);
    EXPECT_EQ(peer_->FramesOf("c_app_config").size(), 1u);
    Run(2);
    EXPECT_EQ(peer_->FramesOf("c_app_config").size(), 2u); // resent after more than 3 s
    Run(4);
    EXPECT_EQ(peer_->FramesOf("c_app_config").size(), 3u);
    EXPECT_EQ(SocketsMade(), 1);
    // The third time it falls due its deadline has passed: dropped, the reconnect dialog, and a
    // connect at once.
    ASSERT_TRUE(RunUntil([&] { return SocketsMade() == 2; }, 6));
    EXPECT_EQ(waitingDialogs_, 1);
    peer_->dropAcksOf.clear();
    ASSERT_TRUE(RunUntil([&] { return !Socket().IsPendingAck(id); }, 6));
    auto sent = peer_->FramesOf("c_app_config");
    EXPECT_EQ(sent.back().session, 1);
    for (const auto& frame : sent) {
        EXPECT_EQ(frame.clientId(), id); // the same message every time
        EXPECT_EQ(frame.json["ts"], sent.front().json["ts"]);
    }
    // Acknowledged: never sent again.
    const size_t total = sent.size();
    Run(15);
    EXPECT_EQ(peer_->FramesOf("c_app_config").size(), total);
}

TEST_F(ConnectionEngine, AnErrorReplyAcknowledgesLikeAnAck) {
    peer_->dropAcksOf = "c_hint";
    peer_->errorReplies["c_hint"] = {{"err_code", 3}};
    Connect();
    const std::string id = Socket().SendAsync(ClientMessageType::C_HINT);
    Run(10);
    EXPECT_FALSE(Socket().IsPendingAck(id));
    EXPECT_EQ(peer_->FramesOf("c_hint").size(), 1u);
}

TEST_F(ConnectionEngine, SendingWhileClosedShowsTheDialogOnceAndConnectsStoppingTheQuietReconnect) {
    Connect();
    peer_->CloseNewest();
    Run(0.1);
    ASSERT_TRUE(Socket().IsAutoReconnecting());
    Socket().SendAsync(ClientMessageType::C_STAGE_HOME);
    EXPECT_EQ(waitingDialogs_, 1);
    EXPECT_EQ(Socket().CurState(), State::Connecting);
    ASSERT_TRUE(RunUntil([&] { return Socket().CurState() == State::Connected; }, 3));
    Run(20);
    EXPECT_EQ(SocketsMade(), 2);
    EXPECT_EQ(waitingDialogs_, 1);
    EXPECT_FALSE(Socket().IsAutoReconnecting());
    // Sent before the socket stood; the acknowledgement loop sent it on the new connection.
    EXPECT_GE(peer_->FramesOf("c_stage_home").size(), 1u);
    EXPECT_EQ(peer_->FramesOf("c_stage_home").back().session, 1);
}

TEST_F(ConnectionEngine, AConnectTakenOverDuringItsPauseLeavesTheNewConnectionAlone) {
    peer_->refuseConnect = true;
    auto first = GlobalWebSocketHelper::ConnectAsync(false);
    Run(0.1); // the first attempt was refused; the connect pauses 1 s
    peer_->refuseConnect = false;
    peer_->dropAcksOf = "c_stage_enter";
    peer_->holdReplies = true;
    Socket().SendAsync(ClientMessageType::C_STAGE_ENTER); // connects at once
    ASSERT_TRUE(RunUntil([&] { return Socket().CurState() == State::Connected; }, 0.5));
    Run(3);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_EQ(SocketsMade(), 2);
    EXPECT_EQ(Socket().CurState(), State::Connected);
    // One acknowledgement loop: the message goes out once when sent and once per due pass.
    Run(1.6);
    EXPECT_EQ(peer_->FramesOf("c_stage_enter").size(), 2u);
}

TEST_F(ConnectionEngine, JunkFramesAreDroppedAndTheConnectionStays) {
    Connect();
    int forwarded = 0;
    Socket().OnMessage.Subscribe([&](const ServerMessageModel&) { ++forwarded; });
    for (const std::string& junk :
         std::vector<std::string>{"not json", "[1]", "null", "7", std::string(1 << 20, 'x')})
        peer_->PushText(junk);
    peer_->Push(peer_->Envelope("s_action", "", "", Engine::Json::object()));
    Run(1);
    EXPECT_EQ(forwarded, 1);
    EXPECT_EQ(Socket().CurState(), State::Connected);
}

} // namespace
