// Web-socket round trips on loopback, in one run so they can be compared: a bare Boost.Beast client
// against a bare Beast echo server (the floor), and the engine's WebSocketClient through the game
// server's endpoint, its events delivered by frames of a runtime that waits for work between
// frames (Runtime::WaitForWork, which a socket event ends): an echo, and an acknowledged request
// (acknowledgement and reply); and the game's typed request API over that client, a request
// awaited until its reply, as in play.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "bench/net/BenchServer.h"
#include "engine/json/Json.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebSocketClient.h"
#include "server/GameServer.h"
#include "src/net/GlobalWebSocketHelper.h"

namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

const std::string kEnvelope =
    R"({"client_id":"0b7e2a4c-1d2f-4e5a-8b9c-0123456789ab","ts":1766860000000,"jms":null,)"
    R"("type":"c_app_config","payload":{"device_model":"bench","processor_count":"8"}})";

// A bare Beast echo server: one thread, one connection, every frame sent back.
class BareEchoServer {
public:
    BareEchoServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] {
            beast::error_code ec;
            tcp::socket socket(io_);
            acceptor_.accept(socket, ec);
            if (ec) return;
            websocket::stream<tcp::socket> ws(std::move(socket));
            ws.accept(ec);
            beast::flat_buffer buffer;
            while (!ec) {
                ws.read(buffer, ec);
                if (ec) break;
                ws.text(ws.got_text());
                ws.write(buffer.data(), ec);
                buffer.consume(buffer.size());
            }
        });
    }
    ~BareEchoServer() { thread_.join(); }
    unsigned short port() const { return acceptor_.local_endpoint().port(); }

private:
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

void BM_BareBeastEchoRoundTrip(benchmark::State& state) {
    BareEchoServer server;
    boost::asio::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/");
    ws.text(true);
    beast::flat_buffer buffer;
    for (auto _ : state) {
        ws.write(boost::asio::buffer(kEnvelope));
        ws.read(buffer);
        benchmark::DoNotOptimize(buffer.size());
        buffer.consume(buffer.size());
    }
    ws.close(websocket::close_code::normal);
}
BENCHMARK(BM_BareBeastEchoRoundTrip)->UseRealTime();

// The engine's client through the game server; each iteration sends one text and runs frames
// until `expected` messages have been delivered.
void ClientRoundTrip(benchmark::State& state, bool echo, int expected) {
    PomvexServer::GameServer server({});
    server.Start();
    server.sockets().SetEcho(echo);
    Engine::Runtime runtime;
    auto socket = Engine::WebSocketClient::Create(
        "ws://" + server.endpoint() + PomvexServer::SocketEndpoint::kPath + "?reconnect_count=0");
    long delivered = 0;
    bool open = false;
    socket->SetOnOpen([&] { open = true; });
    socket->SetOnMessage([&](const std::string&, bool) { ++delivered; });
    socket->Connect();
    for (int i = 0; i < 1000 && !open; ++i) {
        runtime.WaitForWork(0.01);
        runtime.RunFrames(1);
    }
    if (!open) {
        state.SkipWithError("the client did not connect");
        return;
    }
    long sent = 0;
    for (auto _ : state) {
        // A fresh client id each time, so the server does real work rather than replay a reply.
        std::string text = kEnvelope;
        std::string id = std::to_string(++sent);
        text.replace(text.find("0b7e2a4c"), id.size(), id);
        socket->SendText(std::move(text));
        long target = sent * expected;
        while (delivered < target) {
            runtime.WaitForWork(0.01);
            runtime.RunFrames(1);
        }
    }
    socket->Close();
}

void BM_ClientEchoRoundTripThroughServer(benchmark::State& state) {
    ClientRoundTrip(state, true, 1);
}
BENCHMARK(BM_ClientEchoRoundTripThroughServer)->UseRealTime();

void BM_ClientAckAndReplyThroughServer(benchmark::State& state) {
    ClientRoundTrip(state, false, 2);
}
BENCHMARK(BM_ClientAckAndReplyThroughServer)->UseRealTime();

// One typed request and its reply through the facade: the message made (fresh client id, time
// stamp, token), sent over the engine's socket, acknowledged and answered by the game server,
// both routed by client id, the awaiting task resumed; frames on the real clock, as in play.
void BM_TypedRequestRoundTrip(benchmark::State& state) {
    using Game::WebSocket::ClientMessageType;
    Bench::BenchServer().sockets().SetEcho(false);
    Engine::Runtime runtime({.clock = std::make_shared<Engine::RealClock>()});
    auto runUntil = [&](const auto& done) {
        for (int frames = 0; !done(); ++frames) {
            if (frames > 100000) return false;
            runtime.WaitForWork(0.01);
            runtime.Frame();
        }
        return true;
    };
    GlobalWebSocketHelper::ForgetConnection();
    auto connect = GlobalWebSocketHelper::ConnectAsync(false);
    if (!runUntil([&] { return connect.IsCompleted(); }) ||
        GlobalWebSocketHelper::Connection()->CurState() !=
            Game::WebSocket::GenericWebSocket::State::Connected) {
        state.SkipWithError("the socket did not connect");
        return;
    }
    for (auto _ : state) {
        auto call = GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(
            ClientMessageType::C_APP_CONFIG);
        if (!runUntil([&] { return call.IsCompleted(); })) {
            state.SkipWithError("the request did not end");
            break;
        }
        const auto response = call.Result();
        if (response.HasError()) {
            state.SkipWithError("the request failed");
            break;
        }
        benchmark::DoNotOptimize(response.Data);
    }
    GlobalWebSocketHelper::ForgetConnection();
}
BENCHMARK(BM_TypedRequestRoundTrip)->UseRealTime();

} // namespace
