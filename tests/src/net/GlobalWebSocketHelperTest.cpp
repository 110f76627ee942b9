// The socket facade on the manual clock against the in-process peer: typed requests routed by
// client id, the common server errors, the reply time-out, pushes, the time synchronisation and
// the reconnect dialogs.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "tests/src/net/SocketFixture.h"

namespace {

using namespace Game::WebSocket;
using Pelk::Global::TimeCorrectionManager;
using Pelk::Global::UserManager;
using AppConfig = std::map<std::string, Engine::Json>;

// Time here is the fixture's manual clock, so a request waiting for the peer moves on only inside
// Run, RunUntil or Await. What a test reads without one of these is what the call did before it
// returned.
class SocketFacade : public NetTest::SocketTestBase {
protected:
    // The limit is in seconds of the manual clock. A gtest ASSERT cannot be used in a function
    // that returns a value, so a time-out is only recorded and Result() is still called. Result()
    // also rethrows what a faulted task holds, so a test that expects a fault uses RunUntil
    // instead.
    template <class T> T Await(Engine::Task<T> task, double seconds = 10) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, seconds));
        return task.Result();
    }
};

// There is no Connect and no Run before the checks, so the error must already be in the task when
// the call returns. It comes as a response with an error, not as an exception.
TEST_F(SocketFacade, ARequestBeforeTheFirstConnectFailsAtOnceWith999) {
    auto task =
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG);
    ASSERT_TRUE(task.IsCompleted());
    const auto response = task.Result();
    EXPECT_TRUE(response.HasError());
    EXPECT_EQ(response.Error->ErrorCode, 999);
    // Without a connection the time synchronisation ends at once, successfully.
    auto sync = GlobalWebSocketHelper::TimeSyncAsync(true);
    EXPECT_TRUE(sync.IsCompleted());
    EXPECT_FALSE(sync.IsFaulted());
}

TEST_F(SocketFacade, RepliesReachTheirOwnRequestsInWhateverOrderTheServerAnswers) {
    peer_->holdReplies = true;
    Connect();
    auto config =
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG);
    auto hint = GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_HINT);
    // Lets both frames reach the peer, so that their client ids can be read and answered by hand.
    Run(0.2);
    const std::string configId = peer_->FramesOf("c_app_config").at(0).clientId();
    const std::string hintId = peer_->FramesOf("c_hint").at(0).clientId();
    // A reply for no waiting request is dropped; the hint is answered first.
    peer_->Push(peer_->Envelope("s_ack", "someone-else", "c_app_config", {{"wrong", true}}));
    peer_->Push(peer_->Envelope("s_ack", hintId, "c_hint", {{"text", "look left"}}));
    Run(0.2);
    EXPECT_TRUE(hint.IsCompleted());
    EXPECT_FALSE(config.IsCompleted());
    // This answer comes as s_action while the hint's came as s_ack: the client id alone decides
    // which request gets it, since both envelopes name the right request type.
    peer_->Push(peer_->Envelope("s_action", configId, "c_app_config", {{"jmo", 4}}));
    const auto configResponse = Await(config);
    ASSERT_FALSE(configResponse.HasError());
    EXPECT_EQ(configResponse.Data->at("jmo"), 4);
    EXPECT_EQ(hint.Result().Data->at("text"), "look left");
}

TEST_F(SocketFacade, TheFirstReplyCompletesTheRequestAndALaterOneIsDropped) {
    // Each second answer differs from the first in a way that would show if it won: another value
    // (2 instead of 1), no payload at all, or an error.
    struct Case {
        const char* name;
        const char* secondType;
        Engine::Json secondPayload;
    };
    const Case cases[] = {
        {"another configuration", "s_ack", {{"jmo", 2}}},
        {"no payload", "s_ack", nullptr},
        {"an error", "s_error", {{"err_code", 5}, {"message", "late"}}},
    };
    peer_->holdReplies = true;
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config =
            GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG);
        Run(0.2);
        // Every round sends one more c_app_config, so the newest frame is this round's; the first
        // would give the id of a request already completed.
        const std::string id = peer_->FramesOf("c_app_config").back().clientId();
        // Both arrive in one frame, before the request looks for its reply.
        peer_->Push(peer_->Envelope("s_ack", id, "c_app_config", {{"jmo", 1}}));
        peer_->Push(peer_->Envelope(c.secondType, id, "c_app_config", c.secondPayload));
        const auto response = Await(config);
        ASSERT_FALSE(response.HasError());
        EXPECT_EQ(response.Data->at("jmo"), 1);
    }
}

TEST_F(SocketFacade, AReplyWhosePayloadDoesNotReadFailsTheRequest) {
    // An array cannot be read as the string-keyed map that AppConfig is, so the reply arrives
    // properly but its conversion fails.
    peer_->replies["c_privilege_info"] = Engine::Json::array({1, 2});
    Connect();
    auto task =
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_PRIVILEGE_INFO);
    // Await would rethrow the conversion error here, outside the EXPECT_THROW below.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_THROW(task.Result(), PayloadConversionException);

    bool succeeded = false, failed = false;
    // In the callback form an unreadable payload is neither a success nor a server error: neither
    // handler runs, and the failure is found only in the returned task.
    auto callback = GlobalWebSocketHelper::SendRequestMessage<AppConfig>(
        ClientMessageType::C_PRIVILEGE_INFO, [&](const AppConfig&) { succeeded = true; },
        [&](const ServerErrorModel&) { failed = true; });
    ASSERT_TRUE(RunUntil([&] { return callback.IsCompleted(); }));
    EXPECT_TRUE(callback.IsFaulted());
    EXPECT_FALSE(succeeded || failed);
}

TEST_F(SocketFacade, ACurrencyErrorFetchesTheWealthFirstAndTheWealthRequestDoesNotReactAgain) {
    peer_->errorReplies["c_app_config"] = {{"err_code", 19}, {"message", "No coins"}};
    peer_->replies["c_user_wealth"] = {{"privileges", Engine::Json::array({{{"key", "no_ads"}}})}};
    Connect();
    const auto response = Await(
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG));
    ASSERT_TRUE(response.Error);
    EXPECT_EQ(response.Error->ErrorCode, 19);
    EXPECT_EQ(response.Error->CommonErrorCode, CommonResponseErrorCode::CURRENCY_ERROR);
    EXPECT_EQ(response.Error->Message, "No coins");
    // Read straight after the await with no Run between, so the wealth must have been fetched and
    // stored before the failed request completes. A caller that handles the error can rely on the
    // new wealth.
    ASSERT_TRUE(UserManager::Wealth());
    EXPECT_EQ(UserManager::Wealth()->Privileges.size(), 1u);

    // The wealth request itself answered with 19: one wealth request, no endless chain.
    UserManager::ForgetWealth();
    peer_->errorReplies["c_user_wealth"] = {{"err_code", 19}};
    // The first half of the test has already asked for the wealth, so only the increase counts.
    const size_t before = peer_->FramesOf("c_user_wealth").size();
    const auto again = Await(
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG));
    // Gives a chain of further wealth requests time to show itself before they are counted.
    Run(2);
    EXPECT_EQ(again.Error->ErrorCode, 19);
    EXPECT_EQ(peer_->FramesOf("c_user_wealth").size(), before + 1);
    EXPECT_FALSE(UserManager::Wealth());
}

TEST_F(SocketFacade, ATimeErrorStartsATimeSynchronisation) {
    peer_->errorReplies["c_advertise_config"] = {{"err_code", 8}};
    Connect();
    bool failed = false;
    Await(GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(
        ClientMessageType::C_ADVERTISE_CONFIG, {}, [&](const ServerErrorModel& error) {
            failed = true;
            EXPECT_EQ(error.CommonErrorCode, CommonResponseErrorCode::TIME_ERROR);
        }));
    EXPECT_TRUE(failed);
    // Counted as soon as the request has ended: the synchronisation must have been sent by then,
    // not at some later time.
    EXPECT_EQ(peer_->FramesOf("c_time_sync").size(), 1u);
}

TEST_F(SocketFacade, AnAcknowledgedRequestWhoseReplyNeverComesTimesOut) {
    peer_->holdReplies = true;
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(12);
    Connect();
    std::optional<ServerErrorModel> failure;
    auto task = GlobalWebSocketHelper::SendRequestMessage<AppConfig>(
        ClientMessageType::C_APP_CONFIG, {}, [&](const ServerErrorModel& e) { failure = e; });
    // 11.5 s is just inside the 12 s limit and the next second passes it, which pins the time-out
    // between 11.5 and 12.5 s after sending.
    Run(11.5);
    EXPECT_FALSE(task.IsCompleted());
    Run(1);
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_TRUE(failure);
    // An acknowledged request that times out ends through the failure handler with 999. One that
    // was never acknowledged throws instead, as the next test shows.
    EXPECT_EQ(failure->ErrorCode, 999);
    // A reply that comes later is dropped.
    peer_->Push(peer_->Envelope("s_ack", peer_->FramesOf("c_app_config")[0].clientId(),
                                "c_app_config", Engine::Json::object()));
    Run(0.5);
}

TEST_F(SocketFacade, ARequestNeverAcknowledgedFailsAfterTheReplyTimeOutAndIsSentNoMore) {
    // The server takes nothing of this type: no acknowledgement, no reply, resends included.
    peer_->dropAcksOf = "c_app_config";
    peer_->holdReplies = true;
    // Long enough for the resends and for the forced reconnect to happen before the request itself
    // gives up.
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(20);
    Connect();
    auto task =
        GlobalWebSocketHelper::SendRequestMessage<AppConfig>(ClientMessageType::C_APP_CONFIG);
    Run(19.5);
    ASSERT_FALSE(task.IsCompleted());
    // Meanwhile it was sent again, and its passed deadline brought a new socket.
    EXPECT_GE(peer_->FramesOf("c_app_config").size(), 3u);
    EXPECT_GE(peer_->urls.size(), 2u);
    const std::string id = peer_->FramesOf("c_app_config").at(0).clientId();
    // 19.5 s have passed, so the task must end by 20.5 s, even though the message has meanwhile
    // moved to another socket.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 1));
    try {
        task.Result();
        ADD_FAILURE() << "a request the server never took must fail";
    } catch (const Engine::TimeoutException& error) {
        EXPECT_EQ(std::string(error.what()), GlobalWebSocketHelper::NotAcknowledgedMessage(
                                                 ClientMessageType::C_APP_CONFIG));
    }
    // The connection has let go of it: no more resends, no more reconnects for its sake.
    EXPECT_FALSE(Socket().IsPendingAck(id));
    // Both counts are taken after the failure. Unacknowledged messages are resent after little
    // more than 3 s, so a message still held would go out several times in the 20 s that follow
    // and in the end force another socket.
    const size_t sent = peer_->FramesOf("c_app_config").size();
    const size_t sockets = peer_->urls.size();
    Run(20);
    EXPECT_EQ(peer_->FramesOf("c_app_config").size(), sent);
    EXPECT_EQ(peer_->urls.size(), sockets);
}

TEST_F(SocketFacade, AnAckWithoutRequestTypeOnlyAcknowledgesAndPushesReachEveryListener) {
    Connect();
    std::vector<std::string> seen;
    // This listener comes first and asks for a map, which the array in the first push is not. The
    // listener after it must still get that push.
    GlobalWebSocketHelper::OnNotification().Subscribe(
        [&](const ServerMessageModel& msg) { msg.TryGetPayloadData<AppConfig>(); });
    auto id = GlobalWebSocketHelper::OnNotification().Subscribe(
        [&](const ServerMessageModel& msg) { seen.push_back(msg.Type); });
    peer_->Push(peer_->Envelope("S_USER_WEALTH", "", "", Engine::Json::array()));
    peer_->Push(peer_->Envelope("s_hint", "", "not_a_request", {{"a", 1}}));
    Run(0.2);
    // The type reaches the listeners as the server wrote it, upper case included, and an unknown
    // request type does not hold a push back.
    EXPECT_EQ(seen, (std::vector<std::string>{"S_USER_WEALTH", "s_hint"}));
    GlobalWebSocketHelper::OnNotification().Unsubscribe(id);
    peer_->Push(peer_->Envelope("s_hint", "", "", Engine::Json::object()));
    Run(0.2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SocketFacade, TimeSynchronisationMeasuresTheOffsetAndIgnoresLateOrTimelessAnswers) {
    Connect();
    struct Case {
        const char* name;
        // In seconds. The limit lies between the two values used: 0.3 is in time, 2.5 is too late.
        double replyAfter;
        int64_t serverTsAfterSend; // 0: the answer carries "ts" 0
        bool throwWhenFailed;
        // Server time minus device time, with half the round trip taken off: an answer stamped
        // 10000 ms after sending and received after 300 ms gives 10000 - 150 = 9850. Had the late
        // answers been applied, they would give 5000 - 1250 = 3750.
        double expectedDelta;
        // Whether the task faults, not whether the measurement failed: without throwWhenFailed a
        // late answer still ends the task normally.
        bool fails;
        int64_t absoluteTs = 0; // when set, the answer's "ts" as it stands
    };
    // The order matters. The first case sets the offset and each later one must leave it at 9850,
    // so the cases cannot be run alone or moved ahead of it.
    const Case cases[] = {
        {"answered after 300 ms", 0.3, 10000, true, 9850, false},
        {"answered after the limit", 2.5, 5000, false, 9850, false},
        {"answered too late, asked to fail", 2.5, 5000, true, 9850, true},
        {"answer without server time", 0.3, 0, true, 9850, true},
        {"answer at the top of the 64-bit range", 0.3, 0, true, 9850, true,
         std::numeric_limits<int64_t>::max()},
        {"answer just past the last sane time", 0.3, 0, true, 9850, true,
         TimeCorrectionManager::kMaxServerTimestamp + 1},
    };
    peer_->answerTimeSync = false; // the test answers by hand
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        int64_t sentAt = 0;
        // Set before the synchronisation starts, so that its frame cannot be missed. The send time
        // is taken from the device clock, the one the offset is measured against.
        peer_->onFrame = [&](const NetTest::SocketPeer::Frame& f) {
            if (f.type() == "c_time_sync") {
                id = f.clientId();
                sentAt = DeviceMs();
            }
        };
        auto task = GlobalWebSocketHelper::TimeSyncAsync(c.throwWhenFailed);
        Run(c.replyAfter);
        const int64_t ts =
            c.absoluteTs ? c.absoluteTs : (c.serverTsAfterSend ? sentAt + c.serverTsAfterSend : 0);
        // Written out by hand because this test has to choose the "ts" field itself.
        peer_->Push({{"client_id", id},
                     {"type", "s_ack"},
                     {"ts", ts},
                     {"payload", Engine::Json::object()}});
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 4));
        EXPECT_EQ(task.IsFaulted(), c.fails);
        if (c.fails) {
            try {
                task.Result();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Time sync failed");
            }
        }
        EXPECT_NEAR(TimeCorrectionManager::Delta(), c.expectedDelta, 20);
        // Whatever the answer, every message goes on carrying a present-day time.
        const int64_t stamp = Pelk::Utility::BaseUtilities::GetMillisecondTimestamp();
        EXPECT_GT(stamp, 0);
        EXPECT_LE(stamp, TimeCorrectionManager::kMaxServerTimestamp);
    }
}

TEST_F(SocketFacade, ReconnectDialogsShowOnlyWhileEnabledAndConnectingDismissesThem) {
    GlobalWebSocketHelper::SetEnableReconnectDialog(false);
    Connect();
    // Connecting dismisses the dialog even while dialogs are disabled and none was shown.
    EXPECT_EQ(dismissals_, 1);
    peer_->CloseNewest();
    Run(0.1);
    Socket().SendAsync(ClientMessageType::C_STAGE_RESULT); // asks for the reconnect dialog
    RunUntil([&] { return Socket().CurState() == GenericWebSocket::State::Connected; }, 3);
    // Enabled again only after the reconnect: a dialog suppressed earlier must not turn up late in
    // the second that follows.
    GlobalWebSocketHelper::SetEnableReconnectDialog(true);
    Run(1);
    EXPECT_EQ(waitingDialogs_ + manualDialogs_, 0);
    // One dismissal for each of the two connections, which also shows that the reconnect above
    // succeeded.
    EXPECT_EQ(dismissals_, 2);
}

TEST_F(SocketFacade, UntilSuccessShowsTheErrorDialogAndSendsAgainFromItsButton) {
    peer_->errorReplies["c_stage_home"] = {{"err_code", 5}, {"message", "Busy"}};
    Connect();
    std::function<void()> retry;
    std::string shown;
    GlobalWebSocketHelper::SetServerErrorDialog(
        [&](const ServerErrorModel& error, std::function<void()> again) {
            shown = error.Message;
            // Kept instead of called, so the test can check that the task is still open while the
            // dialog waits, and press the button later.
            retry = std::move(again);
        });
    std::optional<Engine::Json> data;
    auto task = GlobalWebSocketHelper::SendRequestMessageUntilSuccess<Engine::Json>(
        ClientMessageType::C_STAGE_HOME, [&](const Engine::Json& d) { data = d; });
    Run(0.5);
    EXPECT_EQ(shown, "Busy");
    EXPECT_FALSE(task.IsCompleted());
    // Must come before the retry, or the same request would be answered with the error again.
    peer_->errorReplies.clear();
    peer_->replies["c_stage_home"] = {{"stage", 3}};
    retry();
    Run(0.5);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ((*data)["stage"], 3);
}

// A plain request would throw the time-out here. This form turns it into a dialog with code 999,
// and its task stays open until a retry succeeds.
TEST_F(SocketFacade, UntilSuccessOffersToSendAgainARequestTheServerNeverTook) {
    peer_->dropAcksOf = "c_stage_home";
    peer_->holdReplies = true;
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(5);
    Connect();
    std::function<void()> retry;
    // Empty until the dialog is shown, so it also serves as the signal to wait for.
    std::optional<int> shownCode;
    GlobalWebSocketHelper::SetServerErrorDialog(
        [&](const ServerErrorModel& error, std::function<void()> again) {
            shownCode = error.ErrorCode;
            retry = std::move(again);
        });
    std::optional<Engine::Json> data;
    auto task = GlobalWebSocketHelper::SendRequestMessageUntilSuccess<Engine::Json>(
        ClientMessageType::C_STAGE_HOME, [&](const Engine::Json& d) { data = d; });
    // The reply time-out is 5 s, so 8 s leave room for the dialog to appear.
    ASSERT_TRUE(RunUntil([&] { return shownCode.has_value(); }, 8)) << "no dialog came";
    EXPECT_EQ(*shownCode, 999);
    EXPECT_FALSE(task.IsCompleted());
    // The peer has to take and answer this type again before the button is pressed; otherwise the
    // second attempt would time out as well.
    peer_->dropAcksOf.clear();
    peer_->holdReplies = false;
    peer_->replies["c_stage_home"] = {{"stage", 4}};
    retry();
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 3));
    EXPECT_EQ((*data)["stage"], 4);
}

} // namespace
