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
#include "tests/engine/net/WebSocketEvents.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// A TCP listener that accepts and then never says a word: a server that hangs the upgrade.
class SilentListener {
public:
    SilentListener() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }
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
    void Accept() {
        acceptor_.async_accept(
            [this](boost::system::error_code ec, boost::asio::ip::tcp::socket s) {
                if (ec) return;
                sockets_.push_back(std::move(s));
                Accept();
            });
    }
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<boost::asio::ip::tcp::socket> sockets_;
    std::thread thread_;
};

// A free loopback port with nobody listening on it.
std::string ClosedEndpoint() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::string endpoint = "127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
    acceptor.close();
    return endpoint;
}

} // namespace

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
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
        EXPECT_EQ(events.log.size(), 2u);
        ASSERT_FALSE(events.errors.empty());
        EXPECT_EQ(events.errors[0].rfind(c.error, 0), 0u) << events.errors[0];
        EXPECT_EQ(events.closeCode, kWebSocketAbnormalClosure);
        EXPECT_EQ(events.opens, 0);
        EXPECT_EQ(socket->state(), WebSocketState::Closed);
    }
}

TEST(WebSocketClientFailureTest, AServerThatNeverAnswersTheUpgradeEndsAtTheConnectTimeout) {
    SilentListener silent;
    Runtime runtime;
    WebSocketOptions options;
    options.connectTimeoutSeconds = 0.3;
    auto socket = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws", options);
    TestSupport::WebSocketEvents events(socket);
    auto started = std::chrono::steady_clock::now();
    socket->Connect();
    ASSERT_TRUE(events.PumpUntilClosed(runtime, 5));
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(events.log, (std::vector<std::string>{"error:Connect timeout", "close:1006"}));
    EXPECT_GE(waited, 300ms);
}

TEST(WebSocketClientFailureTest, TheConnectTimeoutIsAShippedSettingThatCanBeOverridden) {
    SettingsOptions options;
    options.baseFile = std::string(POMVEX_SOURCE_DIR) + "/data/settings.json";
    options.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "POMVEX_SOCKET_CONNECT_TIMEOUT_SECONDS") return "2.5";
        return std::nullopt;
    };
    EXPECT_EQ(WebSocketOptions::FromSettings(Settings::Load(options)).connectTimeoutSeconds, 2.5);
    options.environment = [](const std::string&) -> std::optional<std::string> { return {}; };
    EXPECT_EQ(WebSocketOptions::FromSettings(Settings::Load(options)).connectTimeoutSeconds, 10);
}

TEST(WebSocketClientFailureTest, DroppingTheClientOrTheRuntimeWhileConnectingIsQuiet) {
    SilentListener silent;
    {
        Runtime runtime;
        auto socket = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws");
        TestSupport::WebSocketEvents events(socket);
        socket->Connect();
        runtime.RunFrames(2);
        socket.reset(); // the handle goes: no event, no crash
        runtime.RunFrames(2);
        EXPECT_TRUE(events.log.empty());
    }
    std::shared_ptr<WebSocketClient> outlives;
    {
        Runtime runtime;
        outlives = WebSocketClient::Create("ws://" + silent.endpoint() + "/ws");
        outlives->Connect();
        runtime.RunFrames(2);
    } // the runtime ends first; the client is closed later, without its service
    outlives->SendText("late");
    outlives->Close();
    outlives.reset();
}
