// What one client may take from the in-process server: a web-socket connection that stays silent,
// sends a message it never finishes, or never reads what it is sent is closed; one more
// connection than the limit is closed at once. Clients within the limits are served throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"
#include "tests/server/BareSocket.h"
#include "tests/server/PlainHttp.h"

using PomvexServer::GameServer;
using PomvexServer::GameServerOptions;
using PomvexServer::SocketEndpoint;
using TestSupport::BareSocket;
using namespace std::chrono_literals;

namespace {

bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (holds()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return holds();
}

std::string KeepAlive(const std::string& id) {
    return R"({"client_id":"k","ts":1,"type":"c_keep_alive","payload":{"id":")" + id + R"("}})";
}

// The head of a masked text frame announcing `length` bytes, with a zero mask (the bytes that
// follow go as they are).
std::string FrameHead(std::size_t length) {
    std::string head = "\x81";
    head += static_cast<char>(0x80 | 126);
    head += static_cast<char>(length >> 8);
    head += static_cast<char>(length & 0xff);
    head += std::string(4, '\0');
    return head;
}

TEST(ServerLimitsTest, ASocketClientPastALimitIsDisconnectedAndOneWithinStays) {
    GameServerOptions options;
    options.socketLimits.idle = 400ms;
    options.socketLimits.unfinishedMessage = 1000ms;
    options.socketLimits.queuedBytesMax = 1024 * 1024;
    GameServer server(options);
    server.Start();
    struct Case {
        const char* name;
        // What the client does for about three seconds, or until its connection ends.
        std::function<void(BareSocket&)> behave;
        bool disconnected;
    };
    const auto forAWhile = [](const std::function<bool()>& step) {
        for (auto end = std::chrono::steady_clock::now() + 3s;
             std::chrono::steady_clock::now() < end && step();)
            std::this_thread::sleep_for(100ms);
    };
    const Case cases[] = {
        {"silent after the upgrade", [&](BareSocket&) { std::this_thread::sleep_for(1500ms); },
         true},
        {"a message begun and fed a byte at a time",
         [&](BareSocket& s) {
             s.SendRawBytes(FrameHead(1000));
             forAWhile([&] {
                 try {
                     s.SendRawBytes("a");
                 } catch (const std::exception&) {
                     return false;
                 }
                 return true;
             });
         },
         true},
        {"never reading its answers",
         [&](BareSocket& s) {
             const std::string big = KeepAlive(std::string(60 * 1024, 'i'));
             try {
                 for (int i = 0; i < 400; ++i) s.Send(big);
             } catch (const std::exception&) {
             }
             std::this_thread::sleep_for(500ms);
         },
         true},
        {"a keep-alive every 100 ms, answers read",
         [&](BareSocket& s) {
             forAWhile([&] {
                 s.Send(KeepAlive("1"));
                 return s.Next(1s).has_value();
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            BareSocket socket;
            ASSERT_TRUE(socket.Connect(server.endpoint(), SocketEndpoint::kPath));
            ASSERT_TRUE(Eventually([&] { return server.sockets().openConnections() == 1; }, 1s));
            c.behave(socket);
            if (c.disconnected) {
                EXPECT_TRUE(
                    Eventually([&] { return server.sockets().openConnections() == 0; }, 2s));
            } else {
                EXPECT_EQ(server.sockets().openConnections(), 1);
            }
        } // the client leaves
        ASSERT_TRUE(Eventually([&] { return server.sockets().openConnections() == 0; }, 2s));
    }
}

// Past the connection limit a new connection is closed at once; the ones open are served, and
// once one of them leaves a new one is served again.
TEST(ServerLimitsTest, OneConnectionMoreThanTheLimitIsClosedAtOnce) {
    GameServerOptions options;
    options.connectionLimit = 2;
    GameServer server(options);
    server.Start();
    const std::uint16_t port = server.port();
    const std::string request = "GET /common/init/config HTTP/1.1\r\nHost: x\r\n\r\n";
    // One request on an open connection, its whole reply read (the body ends with "}}").
    auto served = [&](int fd) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string reply;
        char buffer[512];
        ssize_t n;
        while ((reply.size() < 2 || reply.compare(reply.size() - 2, 2, "}}") != 0) &&
               (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, n);
        return reply.rfind("HTTP/1.1 200", 0) == 0;
    };
    std::vector<int> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(TestSupport::ConnectTo(port));
        ASSERT_TRUE(served(held.back())) << "a connection within the limit";
    }
    int over = TestSupport::ConnectTo(port);
    ASSERT_GE(over, 0);
    char byte;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(::recv(over, &byte, 1, 0), 0) << "closed by the server";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    ::close(over);
    EXPECT_TRUE(served(held[0])) << "the open ones are still served";

    ::close(held[1]);
    EXPECT_TRUE(Eventually(
        [&] {
            return TestSupport::Send("GET", "http://" + server.endpoint() + "/common/init/config")
                       .status == 200;
        },
        2s));
    ::close(held[0]);
}

// What the server keeps of what it received stays within its bounds: the newest records, the
// newest alone when it is larger than the byte bound.
TEST(ServerLimitsTest, RecordsKeepTheNewestWithinTheirBounds) {
    GameServerOptions options;
    options.records = {.count = 3, .bytes = 10000};
    GameServer server(options);
    server.Start();
    const std::string base = "http://" + server.endpoint() + "/common/prompt?n=";
    BareSocket socket;
    ASSERT_TRUE(socket.Connect(server.endpoint(), SocketEndpoint::kPath));
    for (int i = 0; i < 5; ++i) {
        TestSupport::Send("GET", base + std::to_string(i));
        socket.Send(KeepAlive(std::to_string(i)));
        ASSERT_TRUE(socket.Next());
    }
    auto queries = [&] {
        std::vector<std::string> n;
        for (const auto& r : server.Requests()) n.push_back(r.Query("n").value_or("-"));
        return n;
    };
    auto frameIds = [&] {
        std::vector<std::string> ids;
        for (const auto& f : server.sockets().Frames())
            ids.push_back(nlohmann::json::parse(f.data)["payload"]["id"]);
        return ids;
    };
    EXPECT_EQ(queries(), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(frameIds(), (std::vector<std::string>{"2", "3", "4"}));

    TestSupport::Send("POST", base + "big", std::string(20000, 'b'));
    socket.Send(KeepAlive(std::string(20000, 'k')));
    ASSERT_TRUE(socket.Next());
    EXPECT_EQ(queries(), (std::vector<std::string>{"big"}));
    ASSERT_EQ(frameIds().size(), 1u);
    EXPECT_EQ(frameIds()[0].size(), 20000u);
}

} // namespace
