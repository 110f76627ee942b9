// The socket facade over real loopback against the local game server: the engine's socket as the
// connection's transport, the time synchronisation against the server's clock, acknowledged
// requests with their replies.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tests/src/net/LoopbackSocketFixture.h"

using Game::WebSocket::ClientMessageType;
using Game::WebSocket::Response;
using Pelk::Global::TimeCorrectionManager;
using namespace std::chrono_literals;

namespace {

class SocketLoopbackTest : public NetTest::LoopbackSocketTest {};

TEST_F(SocketLoopbackTest, ConnectsSynchronisesTimeAndGetsTheReplyOfAnAcknowledgedRequest) {
    server_.SetClockOffset(7000ms);
    Connect();
    ASSERT_TRUE(ws().WaitForUpgrades(1, 2s));
    EXPECT_EQ(ws().Upgrades()[0].target.rfind(PomvexServer::SocketEndpoint::kPath, 0), 0u);
    EXPECT_EQ(ws().Upgrades()[0].Query("reconnect_count"), "0");

    Await(GlobalWebSocketHelper::TimeSyncAsync(true));
    // The server's clock runs 7 s ahead of this machine's; loopback costs about nothing.
    EXPECT_NEAR(TimeCorrectionManager::Delta(), 7000, 50);

    Response<Engine::Json> reply = Await(
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_APP_CONFIG));
    ASSERT_FALSE(reply.HasError());
    EXPECT_EQ(reply.Data->value("quality", 0), 2);
    const auto frames = ws().Frames("c_app_config");
    ASSERT_EQ(frames.size(), 1u) << "acknowledged at once, so never sent again";
    EXPECT_FALSE(frames[0].resend);
    EXPECT_FALSE(GlobalWebSocketHelper::Connection()->IsPendingAck(frames[0].clientId));
}

} // namespace

namespace {

using PomvexServer::CloseAfter;
using PomvexServer::JunkFrame;
using PomvexServer::UpgradeFault;
using Socket = Game::WebSocket::GenericWebSocket;
using Strings = std::vector<std::string>;
using UserManagerWealth = Pelk::Global::UserManager::WealthModel;

TEST_F(SocketLoopbackTest, RefusedAndUnansweredUpgradesAreRetriedEachSocketCountingItsReconnects) {
    // Three refusals use up the attempts of one connect: the manual-reconnect dialog.
    ws().RefuseUpgrades(3);
    Await(GlobalWebSocketHelper::ConnectAsync(false));
    EXPECT_EQ(State(), Socket::State::Closed);
    EXPECT_EQ(manualDialogs_, 1);
    EXPECT_EQ(ReconnectCounts(), (Strings{"0", "1", "2"}));

    // A server that takes the connection and never answers the upgrade costs one connect time-out,
    // then the next attempt stands.
    ws().StallUpgrades(1);
    Await(GlobalWebSocketHelper::ConnectAsync(true));
    EXPECT_EQ(State(), Socket::State::Connected);
    EXPECT_EQ(ReconnectCounts(), (Strings{"0", "1", "2", "3", "4"}));
    const auto upgrades = ws().Upgrades();
    EXPECT_EQ(upgrades[2].fault, UpgradeFault::Refused);
    EXPECT_EQ(upgrades[3].fault, UpgradeFault::Stalled);
    EXPECT_EQ(upgrades[4].fault, UpgradeFault::None);
    EXPECT_EQ(dismissals_, 1) << "a connect that stands dismisses the network-error dialog";
}

struct CloseCase {
    const char* name;
    CloseAfter point;
    bool answered;      // the request ends with its reply (else with the reply time-out)
    Strings reconnects; // "reconnect_count" of each socket by the time the request ends
    int waitingDialogs; // reconnect dialogs shown meanwhile
    // Long enough for the resend on a new socket; an unacknowledged request fails after it.
    double replyTimeoutSeconds = 1;
};

class SocketCloseTest : public NetTest::LoopbackSocketTest,
                        public testing::WithParamInterface<CloseCase> {};

TEST_P(SocketCloseTest, ACloseAroundARequestEndsInItsReplyOrInTheReplyTimeOut) {
    const CloseCase& c = GetParam();
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(c.replyTimeoutSeconds);
    ConnectWithShortTimings();
    ws().CloseAfterMessage("c_app_config", c.point);
    Response<Engine::Json> reply = Await(
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_APP_CONFIG));
    if (c.answered) {
        ASSERT_FALSE(reply.HasError()) << reply.Error->Message;
        EXPECT_EQ(reply.Data->value("quality", 0), 2);
    } else {
        ASSERT_TRUE(reply.HasError());
        EXPECT_EQ(reply.Error->ErrorCode, GlobalWebSocketHelper::kFakeErrorCode);
        EXPECT_EQ(reply.Error->Reason, "c_app_config reply timed out");
    }
    EXPECT_EQ(ReconnectCounts(), c.reconnects);
    EXPECT_EQ(waitingDialogs_, c.waitingDialogs);
    EXPECT_EQ(manualDialogs_, 0);
    // Whatever the close, the first sending and any resend carry one client id.
    const auto frames = ws().Frames("c_app_config");
    ASSERT_FALSE(frames.empty());
    for (const auto& frame : frames) EXPECT_EQ(frame.clientId, frames[0].clientId);
}

INSTANTIATE_TEST_SUITE_P(
    Points, SocketCloseTest,
    testing::Values(
        // Not acknowledged: the message waits, so the reconnect is at once behind the dialog and
        // the message goes out again on the new socket.
        CloseCase{"OnReceipt", CloseAfter::Receipt, true, {"0", "1"}, 1, 5},
        // Acknowledged, reply lost: nothing waits for an acknowledgement, the reconnect is the
        // quiet one, and the request ends at the reply time-out instead of waiting for ever.
        CloseCase{"AfterTheAck", CloseAfter::Ack, false, {"0"}, 0},
        CloseCase{"AfterTheReply", CloseAfter::Reply, true, {"0"}, 0}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(SocketLoopbackTest,
       MissingAcknowledgementsBringResendsThenANewSocketThatDeliversTheMessage) {
    // Data replies of their own type, so that only the acknowledgement acknowledges.
    ws().SetReplyType("s_user_wealth");
    ws().DropAcks("c_user_wealth", 2);
    ConnectWithShortTimings();
    Response<UserManagerWealth> reply =
        Await(GlobalWebSocketHelper::SendRequestMessage<UserManagerWealth>(
            ClientMessageType::C_USER_WEALTH));
    EXPECT_FALSE(reply.HasError()) << "the reply itself came at once";
    ASSERT_TRUE(ws().WaitForFrames("c_user_wealth", 1, 1s));
    const std::string id = ws().Frames("c_user_wealth")[0].clientId;

    // Sent again after the ack time-out, then the deadline passes: a new socket, where the
    // message goes out once more and is acknowledged.
    ASSERT_TRUE(
        RunUntil([&] { return !GlobalWebSocketHelper::Connection()->IsPendingAck(id); }, 8));
    const auto frames = ws().Frames("c_user_wealth");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(Strings({frames[1].clientId, frames[2].clientId}), Strings({id, id}));
    EXPECT_EQ(std::vector<bool>({frames[0].resend, frames[1].resend, frames[2].resend}),
              std::vector<bool>({false, true, true}));
    EXPECT_EQ(frames[1].connection, 0);
    EXPECT_EQ(frames[2].connection, 1);
    EXPECT_EQ(frames[1].data, frames[0].data) << "a resend is the message unchanged";
    EXPECT_EQ(ReconnectCounts(), (Strings{"0", "1"}));
    EXPECT_EQ(waitingDialogs_, 1);
    EXPECT_EQ(dismissals_, 2);
}

TEST_F(SocketLoopbackTest, ASilentServerIsDroppedQuietlyAndARequestMadeMeanwhileReconnectsAtOnce) {
    ConnectWithShortTimings();
    int disconnects = 0;
    const auto subscription =
        GlobalWebSocketHelper::OnDisconnected().Subscribe([&] { ++disconnects; });
    ws().SetSilent(true);
    // No keep-alive answer within the time-out: dropped, and with nothing waiting, no dialog.
    EXPECT_TRUE(RunUntil([&] { return State() == Socket::State::Closed; }, 4));
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(GlobalWebSocketHelper::Connection()->IsAutoReconnecting());
    EXPECT_EQ(waitingDialogs_ + manualDialogs_, 0);

    // A request while closed does not wait for the quiet reconnect's pause.
    Engine::Task<Response<Engine::Json>> request =
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_APP_CONFIG);
    EXPECT_EQ(waitingDialogs_, 1);
    ASSERT_TRUE(ws().WaitForUpgrades(2, 2s));
    ws().SetSilent(false);
    Response<Engine::Json> reply = Await(std::move(request));
    EXPECT_FALSE(reply.HasError());
    EXPECT_EQ(ReconnectCounts(), (Strings{"0", "1"}));
    EXPECT_FALSE(GlobalWebSocketHelper::Connection()->IsAutoReconnecting());
    GlobalWebSocketHelper::OnDisconnected().Unsubscribe(subscription);
}

TEST_F(SocketLoopbackTest, TimeSynchronisationMeasuresTheServerOffsetAndGivesUpOnALateAnswer) {
    Connect();
    struct Case {
        const char* name;
        int offsetMs;
        int delayMs;
        double expected; // the offset measured; the answer's delay counts half
    };
    for (const Case& c : {Case{"ahead", 7000, 0, 7000}, Case{"behind", -3000, 0, -3000},
                          Case{"slow answer", 10000, 300, 10000 + 150}}) {
        SCOPED_TRACE(c.name);
        server_.SetClockOffset(std::chrono::milliseconds(c.offsetMs));
        ws().DelayTimeSync(std::chrono::milliseconds(c.delayMs));
        Await(GlobalWebSocketHelper::TimeSyncAsync(true));
        EXPECT_NEAR(TimeCorrectionManager::Delta(), c.expected, 40);
    }

    // Later than the two-second limit: the offset stays, and the caller learns of it when asking.
    TimeCorrectionManager::SetDelta(123);
    ws().DelayTimeSync(2500ms);
    Engine::Task<void> late = GlobalWebSocketHelper::TimeSyncAsync(true);
    ASSERT_TRUE(RunUntil([&] { return late.IsCompleted(); }, 4));
    try {
        late.Result();
        ADD_FAILURE() << "a late answer must fail the time synchronisation";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GlobalWebSocketHelper::kTimeSyncFailedMessage);
    }
    RunFor(0.7); // the late answer comes and changes nothing
    EXPECT_EQ(TimeCorrectionManager::Delta(), 123);
}

TEST_F(SocketLoopbackTest, PushesReachEveryListenerAndJunkFramesReachNoneAndLeaveTheSocketUp) {
    Connect();
    std::vector<std::string> seen;
    auto& pushes = GlobalWebSocketHelper::OnNotification();
    const auto first = pushes.Subscribe([&](const Game::WebSocket::ServerMessageModel& msg) {
        seen.push_back("first:" + msg.Type);
    });
    const auto failing = pushes.Subscribe([](const Game::WebSocket::ServerMessageModel& msg) {
        msg.TryGetPayloadData<std::vector<Engine::Json>>(); // an object, not a list: throws
    });
    const auto last = pushes.Subscribe([&](const Game::WebSocket::ServerMessageModel& msg) {
        seen.push_back(
            "last:" + std::to_string(msg.TryGetPayloadData<UserManagerWealth>().Privileges.size()));
    });

    for (JunkFrame junk : {JunkFrame::NotJson, JunkFrame::Array, JunkFrame::Null, JunkFrame::Binary,
                           JunkFrame::HugeText})
        ASSERT_TRUE(ws().SendJunk(junk));
    ASSERT_TRUE(ws().Push("s_user_wealth", R"({"privileges":[{"k":1},{"k":2}]})"));
    EXPECT_TRUE(RunUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (Strings{"first:s_user_wealth", "last:2"}));

    // Two requests in flight each get their own reply, and the socket never went down.
    auto config =
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_APP_CONFIG);
    auto wealth = GlobalWebSocketHelper::SendRequestMessage<UserManagerWealth>(
        ClientMessageType::C_USER_WEALTH);
    EXPECT_EQ(Await(std::move(config)).Data->value("quality", 0), 2);
    EXPECT_TRUE(Await(std::move(wealth)).Data->Privileges.empty());
    EXPECT_EQ(ws().Upgrades().size(), 1u);
    EXPECT_EQ(State(), Socket::State::Connected);
    // The bare acknowledgements name no request, so they reach the listeners as well; the replies
    // go to their requests only.
    EXPECT_EQ(seen, (Strings{"first:s_user_wealth", "last:2", "first:s_ack", "last:0",
                             "first:s_ack", "last:0"}));
    for (auto id : {first, failing, last}) pushes.Unsubscribe(id);
}

} // namespace
