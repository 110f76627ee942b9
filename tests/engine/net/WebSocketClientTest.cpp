// WebSocketClient over real loopback sockets: the events a caller sees for each way a connection
// can go, delivered on the main thread in the Network phase.
#include "engine/net/WebSocketClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "engine/loop/Runtime.h"
#include "engine/net/WebSocketService.h"
#include "engine/settings/Settings.h"
#include "server/GameServer.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/engine/net/WebSocketEvents.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// A TCP listener that accepts and then never says a word: a server that hangs the upgrade.
class SilentListener {
public:
    // Port 0 lets the system pick a free port, so parallel test runs don't collide on a fixed one.
    SilentListener() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        // The first accept is queued before the thread starts, because run() returns as soon as
        // the io_context has no work.
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    // Shutdown is posted to the io thread, which is the one that fills sockets_, so the vector
    // needs no lock. Closing the acceptor ends the pending accept with an error, Accept isn't
    // armed again, run() is left without work and returns, and the join completes.
    ~SilentListener() {
        boost::asio::post(io_, [this] {
            acceptor_.close();
            for (auto& s : sockets_) s.close();
        });
        thread_.join();
    }
    std::string endpoint() const {
        return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
    }

private:
    // Keeps one accept pending at a time by arming the next from the handler of the last. The
    // accepted socket is stored because destroying it would close the connection, and the client
    // would then see a drop instead of silence.
    void Accept() {
        acceptor_.async_accept(
            [this](boost::system::error_code ec, boost::asio::ip::tcp::socket s) {
                // Closing the acceptor lands here; returning without a new accept is what lets
                // run() finish.
                if (ec) return;
                sockets_.push_back(std::move(s));
                Accept();
            });
    }
    // Declared first so that it is destroyed last: the acceptor and the sockets refer to it until
    // they are gone.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<boost::asio::ip::tcp::socket> sockets_;
    std::thread thread_;
};

// A free loopback port with nobody listening on it.
std::string ClosedEndpoint() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // The port has to be read while the acceptor is open, since local_endpoint() throws on a
    // closed one.
    std::string endpoint = "127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
    acceptor.close();
    return endpoint;
}

} // namespace

// Bad addresses and a refused connection are reported by the same route: Create and Connect return
// normally and the failure arrives as events while frames run. Two log entries, at least one error
// and a close together mean exactly one of each.
TEST(WebSocketClientFailureTest, ConnectionsThatCannotStandEndInOneErrorAndOneClose) {
    struct Case {
        const char* name;
        std::string url;
        std::string error; // the start of the error text
    };
    const std::vector<Case> cases = {
        {"not a web-socket address", "http://127.0.0.1:1/x", "Invalid web-socket address"},
        {"no host", "ws:///path", "Invalid web-socket address"},
        {"plain ws off the machine", "ws://192.0.2.1:80/x", "Insecure connection not allowed"},
        {"plain ws to a host name", "ws://example.org/x", "Insecure connection not allowed"},
        {"nobody listening", "ws://" + ClosedEndpoint() + "/x", "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        auto socket = WebSocketClient::Create(c.url);
        // The recorder installs its callbacks here, ahead of Connect, so that even a failure found
        // at once has somewhere to be reported.
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
        EXPECT_EQ(events.log.size(), 2u);
        ASSERT_FALSE(events.errors.empty());
        // rfind with position 0 can match at the very start or not at all, so a result of 0 means
        // the text starts with c.error; whatever follows the prefix is left free.
        EXPECT_EQ(events.errors[0].rfind(c.error, 0), 0u) << events.errors[0];
        EXPECT_EQ(events.closeCode, kWebSocketAbnormalClosure);
        EXPECT_EQ(events.opens, 0);
        EXPECT_EQ(socket->state(), WebSocketState::Closed);
    }
}

// The listener completes the TCP connection but sends no reply to the upgrade, so the connect
// time-out has to cover the handshake as well as the TCP connect.
TEST(WebSocketClientFailureTest, AServerThatNeverAnswersTheUpgradeEndsAtTheConnectTimeout) {
    SilentListener silent;
    Runtime runtime;
    WebSocketOptions options;
    options.connectTimeoutSeconds = 0.3;
    auto socket = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws", options);
    TestSupport::WebSocketEvents events(socket);
    // Taken before Connect, so the measured span contains the whole time-out and can't come out
    // shorter than it.
    auto started = std::chrono::steady_clock::now();
    socket->Connect();
    ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(events.log, (std::vector<std::string>{"error:Connect timeout", "close:1006"}));
    // Just the lower bound is checked here, as a loaded machine may be late; the upper bound is
    // the 5 seconds given to the pump.
    EXPECT_GE(waited, 300ms);
}

TEST(WebSocketClientFailureTest, TheConnectTimeoutIsAShippedSettingThatCanBeOverridden) {
    SettingsOptions options;
    options.baseFile = std::string(POMVEX_SOURCE_DIR) + "/data/settings.json";
    // The lookup is handed in as a function, so the result doesn't depend on the variables set in
    // the process that runs the test.
    options.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "POMVEX_SOCKET_CONNECT_TIMEOUT_SECONDS") return "2.5";
        return std::nullopt;
    };
    EXPECT_EQ(WebSocketOptions::FromSettings(Settings::Load(options)).connectTimeoutSeconds, 2.5);
    // An empty braced return makes an empty optional, not an empty string, so the variable counts
    // as unset and the 10 from the settings file stands.
    options.environment = [](const std::string&) -> std::optional<std::string> { return {}; };
    EXPECT_EQ(WebSocketOptions::FromSettings(Settings::Load(options)).connectTimeoutSeconds, 10);
}

// Covers both orders of destruction during a pending handshake: first the client goes while the
// runtime lives on, then the runtime goes while a handle to the client is still held.
TEST(WebSocketClientFailureTest, DroppingTheClientOrTheRuntimeWhileConnectingIsQuiet) {
    SilentListener silent;
    {
        Runtime runtime;
        auto socket = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws");
        // The recorder keeps no copy of the handle, so the reset below gives up the one this test
        // holds.
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        // Two frames let the connection get under way; the silent listener guarantees that it
        // can't have opened by then.
        runtime.RunFrames(2);
        socket.reset(); // the handle goes: no event, no crash
        runtime.RunFrames(2);
        EXPECT_TRUE(events.log.empty());
    }
    // Declared outside the inner block so that the handle survives the Runtime created there.
    std::shared_ptr<WebSocketClient> outlives;
    {
        Runtime runtime;
        outlives = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws");
        outlives->Connect();
        runtime.RunFrames(2);
    } // the runtime ends first; the client is closed later, without its service
    // There is nothing to expect from these calls except that they return: with the runtime gone,
    // no frame can deliver an event.
    outlives->SendText("late");
    outlives->Close();
    outlives.reset();
}

namespace {

// GoogleTest builds a new fixture for each test, so the server's recorded frames and upgrades
// start empty and the tests can compare exact totals.
class WebSocketClientServerTest : public ::testing::Test {
protected:
    void SetUp() override { server_.Start(); }

    std::string Url(const std::string& query = "?reconnect_count=0") const {
        return "ws://" + server_.endpoint() + PomvexServer::SocketEndpoint::kPath + query;
    }

    Runtime runtime_;
    // Declared after the runtime, so the server is destroyed before it.
    PomvexServer::GameServer server_{{}};
};

} // namespace

TEST_F(WebSocketClientServerTest, FramesEchoThroughTheEndpointInOrderAndCloseCleanly) {
    server_.sockets().SetEcho(true);
    auto socket = WebSocketClient::Create(Url());
    TestSupport::WebSocketEvents events(socket);
    socket->SendText("before the open"); // kept until the connection stands
    socket->Connect();
    // The state changes inside Connect itself, before a frame has run; the move to Open is seen
    // after pumping.
    EXPECT_EQ(socket->state(), WebSocketState::Connecting);
    ASSERT_TRUE(events.PumpUntilOpen(runtime_, 5));
    EXPECT_EQ(socket->state(), WebSocketState::Open);

    // The sizes and contents that framing could get wrong: a short text, one of 1 MiB, one with
    // multi-byte UTF-8 characters and an empty one, which must still arrive as a message of its
    // own.
    const std::vector<std::string> texts = {"{}", std::string(1024 * 1024, 'a'), "ünïcödé", ""};
    for (const std::string& text : texts) socket->SendText(text);
    // One more than the list holds, for the text sent before Connect: 4 + 1 = 5 echoes.
    ASSERT_TRUE(events.PumpUntilMessages(runtime_, texts.size() + 1, 5));
    std::vector<std::string> expected = {"before the open"};
    expected.insert(expected.end(), texts.begin(), texts.end());
    EXPECT_EQ(events.messages, expected);

    // Close moves the state to Closing at once, while the close event needs further frames. The
    // text sent in between must not go out.
    socket->Close(kWebSocketNormalClosure, "bye");
    socket->SendText("after close"); // dropped
    EXPECT_EQ(socket->state(), WebSocketState::Closing);
    ASSERT_TRUE(events.PumpUntilClosed(runtime_, 5));
    EXPECT_EQ(events.closeCode, kWebSocketNormalClosure);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(socket->state(), WebSocketState::Closed);
    // Five frames reached the server, the early text and the four of the list; a sixth would mean
    // that "after close" was sent.
    EXPECT_EQ(server_.sockets().Frames().size(), texts.size() + 1);
    EXPECT_EQ(server_.sockets().Upgrades().at(0).Query("reconnect_count"), "0");
}

// One connection per block, each with a different fault set on the same server. The fault is armed
// before Connect, and for a single upgrade where a count is given, so the following block connects
// normally.
TEST_F(WebSocketClientServerTest, EachServerFaultEndsTheWayTheCallerCanSee) {
    PomvexServer::SocketEndpoint& endpoint = server_.sockets();
    // Only the stalled handshake waits for the connect time-out, so only it has a short one; the
    // other faults must show as themselves however long a loaded machine takes to connect.
    WebSocketOptions quick;
    quick.connectTimeoutSeconds = 0.5;
    WebSocketOptions roomy;
    roomy.connectTimeoutSeconds = 20;

    {
        SCOPED_TRACE("refused upgrade");
        endpoint.RefuseUpgrades(1);
        auto socket = WebSocketClient::Create(Url(), roomy);
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        // The pump waits longer than the client's own 20 second limit, so a time-out in the client
        // would show in the log as an event rather than as a failed pump.
        ASSERT_TRUE(events.PumpUntilClosed(runtime_, 30));
        EXPECT_EQ(events.log,
                  (std::vector<std::string>{"error:Upgrade refused: HTTP 403", "close:1006"}));
    }
    {
        SCOPED_TRACE("handshake never finished");
        endpoint.StallUpgrades(1);
        // The stalled upgrade gets the 0.5 second limit, well inside the 5 seconds of the pump.
        auto socket = WebSocketClient::Create(Url(), quick);
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        ASSERT_TRUE(events.PumpUntilClosed(runtime_, 5));
        EXPECT_EQ(events.log, (std::vector<std::string>{"error:Connect timeout", "close:1006"}));
    }
    {
        SCOPED_TRACE("closed after the acknowledgement, before the reply");
        endpoint.CloseAfterMessage("c_app_config", PomvexServer::CloseAfter::Ack);
        auto socket = WebSocketClient::Create(Url(), roomy);
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        // Sent while still connecting, so it is held back and goes out once the connection opens;
        // the server then closes after its acknowledgement.
        socket->SendText(
            R"({"client_id":"a","ts":1,"jms":null,"type":"c_app_config","payload":{}})");
        ASSERT_TRUE(events.PumpUntilClosed(runtime_, 30));
        // Exactly one message: the acknowledgement came through and the reply did not.
        ASSERT_EQ(events.messages.size(), 1u);
        EXPECT_NE(events.messages[0].find(R"("type":"s_ack")"), std::string::npos);
        EXPECT_EQ(events.log.back(), "close:1000");
        EXPECT_TRUE(events.errors.empty());
    }
    {
        SCOPED_TRACE("the server closes every connection");
        // Waits for the connections of the earlier blocks to be gone, so that the count of 1 below
        // can mean nothing but this block's connection.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return endpoint.openConnections() == 0; }));
        auto socket = WebSocketClient::Create(Url(), roomy);
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        ASSERT_TRUE(events.PumpUntilOpen(runtime_, 30));
        // The server counts a connection once its side of the upgrade is done.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return endpoint.openConnections() == 1; }));
        // Needs the wait above: if the server had not counted the connection yet, there might be
        // nothing for it to close.
        endpoint.CloseAll();
        ASSERT_TRUE(events.PumpUntilClosed(runtime_, 5));
        EXPECT_EQ(events.closeCode, kWebSocketNormalClosure);
    }
    // One upgrade per block; the refused and the stalled one are recorded too.
    EXPECT_EQ(endpoint.Upgrades().size(), 4u);
}

TEST_F(WebSocketClientServerTest, JunkFramesArriveAsMessagesAndBothEndsCarryOn) {
    auto socket = WebSocketClient::Create(Url());
    TestSupport::WebSocketEvents events(socket);
    socket->Connect();
    ASSERT_TRUE(events.PumpUntilOpen(runtime_, 5));
    // The client can be open slightly before the server has counted the connection, and the junk
    // is sent from the server's side.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return server_.sockets().openConnections() == 1; }));

    using PomvexServer::JunkFrame;
    // The order of this list fixes the indexes checked below: 1 is the array, 2 the null, 3 the
    // binary frame and 4 the huge text.
    for (JunkFrame junk : {JunkFrame::NotJson, JunkFrame::Array, JunkFrame::Null, JunkFrame::Binary,
                           JunkFrame::HugeText})
        server_.sockets().SendJunk(junk);
    ASSERT_TRUE(events.PumpUntilMessages(runtime_, 5, 5));
    EXPECT_EQ(events.messages[1], "[1]");
    EXPECT_EQ(events.messages[2], "null");
    EXPECT_EQ(events.binaries, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(events.messages[4].size(), 1024u * 1024u);

    // Our junk to the server: recorded, unanswered, and the connection still answers requests.
    socket->SendText("not json");
    socket->SendText("[]");
    socket->SendText(
        R"({"client_id":"p","ts":1,"jms":null,"type":"c_control_params","payload":{}})");
    // Five junk frames plus one answer make six. Had the server answered "not json" or "[]", that
    // answer would have taken index 5 and the check below would fail.
    ASSERT_TRUE(events.PumpUntilMessages(runtime_, 6, 5));
    EXPECT_NE(events.messages[5].find("s_control_params"), std::string::npos);
    EXPECT_EQ(events.closes, 0);
}

// Runs the client against a second, independent server implementation, so an error shared by the
// client and GameServer can't hide itself.
TEST(WebSocketClientInteropTest, OurClientTalksToAServerWrittenWithPythonsWebsockets) {
    TestSupport::PythonServer python(std::string(POMVEX_SOURCE_DIR) +
                                     "/tests/engine/net/ws_envelope_server.py");
    // Port 0 is how the helper shows that the server did not come up; without this stop the client
    // would be sent to a useless address.
    ASSERT_NE(python.port(), 0) << "the Python server did not start";
    Runtime runtime;
    auto socket = WebSocketClient::Create("ws://127.0.0.1:" + std::to_string(python.port()) +
                                          "/ws/api/pomvexmerge?reconnect_count=0");
    TestSupport::WebSocketEvents events(socket);
    socket->Connect();
    socket->SendText(R"({"client_id":"c-1","ts":1,"jms":null,"type":"c_app_config","payload":{}})");
    ASSERT_TRUE(events.PumpUntilMessages(runtime, 2, 10)) << ::testing::PrintToString(events.log);
    // This server writes a space after the colon, unlike GameServer in the tests above, so the
    // search text differs.
    EXPECT_NE(events.messages[0].find(R"("type": "s_ack")"), std::string::npos);
    // The acknowledgement names no request; the reply that follows it does, which tells the two
    // apart.
    EXPECT_EQ(events.messages[0].find("request_type"), std::string::npos);
    EXPECT_NE(events.messages[1].find(R"("request_type": "c_app_config")"), std::string::npos);
    // The reply carries the path and query the server received, which shows that the client sent
    // both unchanged in its upgrade request.
    EXPECT_NE(events.messages[1].find("/ws/api/pomvexmerge?reconnect_count=0"), std::string::npos);
    socket->Close();
    ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
    EXPECT_EQ(events.closeCode, kWebSocketNormalClosure);
}
