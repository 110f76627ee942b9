// A socket reply nested far deeper than any document of ours, from a server of the test's own over
// real loopback: the reply is refused where the frame is read, so nothing copies the tree, the
// request ends with its reply time-out and the socket stays up for the next one.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/src/net/LoopbackSocketFixture.h"

using Game::WebSocket::ClientMessageType;
using Game::WebSocket::Response;

namespace {

class DeepReplyTest : public NetTest::LoopbackSocketTest {};

TEST_F(DeepReplyTest, AReplyNestedAHundredThousandDeepIsDroppedAndTheNextRequestIsAnswered) {
    TestSupport::PythonServer python(
        std::string(POMVEX_SOURCE_DIR) + "/tests/src/net/ws_deep_reply_server.py", {"100000"});
    ASSERT_GT(python.port(), 0);
    Pelk::Global::URLHelper::SetHosts({.apiHost = server_.endpoint(),
                                       .apiScheme = "http",
                                       .socketHost = "127.0.0.1:" + std::to_string(python.port()),
                                       .socketScheme = "ws"});
    GlobalWebSocketHelper::SetReplyTimeoutSeconds(1);
    Await(GlobalWebSocketHelper::ConnectAsync(true));
    ASSERT_EQ(State(), Socket::State::Connected);

    // About 200 KB of brackets: acknowledged, then the reply that would be copied into the request.
    Response<Engine::Json> deep = Await(
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_APP_CONFIG));
    EXPECT_TRUE(deep.HasError());
    EXPECT_FALSE(deep.Data.has_value());

    Response<Engine::Json> next = Await(
        GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(ClientMessageType::C_USER_WEALTH));
    EXPECT_FALSE(next.HasError());
    EXPECT_EQ(next.Data, Engine::Json::object());
    EXPECT_EQ(State(), Socket::State::Connected);
}

} // namespace
