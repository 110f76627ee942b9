// The socket facade over real loopback against the local game server: the engine's socket as the
// connection's transport, the time synchronisation against the server's clock, acknowledged
// requests with their replies.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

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
