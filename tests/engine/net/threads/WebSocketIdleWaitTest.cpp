// A web-socket event ends the runtime's idle wait, whether the wait blocks in the transfer
// service's poll or on its own: the open, every message and the close each wake a loop that waits
// for work between frames. Each wait is given far longer than the traffic takes, so an event that
// does not wake the runtime shows as a wait that ran out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketClient.h"
#include "server/GameServer.h"
#include "tests/engine/net/threads/IdleWaitPump.h"

using namespace Engine;

using IdleWaitPump::WaitUntil;

class WebSocketIdleWait : public ::testing::TestWithParam<bool> {};

TEST_P(WebSocketIdleWait, EverySocketEventEndsTheWait) {
    PomvexServer::GameServer server{{}};
    server.Start();
    server.sockets().SetEcho(true);
    Runtime runtime;
    if (GetParam()) WebRequestService::Current(); // the wait blocks in the transfer poll
    auto socket =
        WebSocketClient::Create("ws://" + server.endpoint() + PomvexServer::SocketEndpoint::kPath);
    bool open = false;
    bool closed = false;
    std::vector<std::string> received;
    socket->SetOnOpen([&] { open = true; });
    socket->SetOnMessage([&](const std::string& data, bool) { received.push_back(data); });
    socket->SetOnClose([&](int, const std::string&) { closed = true; });
    socket->Connect();
    ASSERT_TRUE(WaitUntil(runtime, [&] { return open || closed; }));
    ASSERT_TRUE(open);
    for (int round = 0; round < 20; ++round) {
        const std::string text = "round " + std::to_string(round);
        socket->SendText(text);
        ASSERT_TRUE(WaitUntil(runtime, [&] { return received.size() > std::size_t(round); }))
            << "round " << round;
        EXPECT_EQ(received.back(), text);
    }
    server.sockets().CloseAll();
    EXPECT_TRUE(WaitUntil(runtime, [&] { return closed; }));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTransfers, WebSocketIdleWait, ::testing::Bool());
