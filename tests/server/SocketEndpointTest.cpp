// The game server's web-socket endpoint over real loopback connections, driven by a plain Beast
// client (and, for interoperability, by a client written with Python's websockets): the envelope
// answers, acknowledgement and resends, records, pushes, junk, and every fault mode.
#include "server/SocketEndpoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"
#include "tests/server/BareSocket.h"

using PomvexServer::CloseAfter;
using PomvexServer::GameServer;
using PomvexServer::JunkFrame;
using PomvexServer::SocketEndpoint;
using PomvexServer::UpgradeFault;
using TestSupport::BareSocket;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// The time and the token are the same in every envelope; tests vary the type, the payload and the
// client_id, by which an answer is matched to its request.
std::string Envelope(const std::string& type, const std::string& clientId,
                     Json payload = Json::object()) {
    return Json{
        {"client_id", clientId}, {"ts", 1}, {"jms", nullptr}, {"type", type}, {"payload", payload}}
        .dump();
}

// Does not throw when no frame comes or its text does not parse: the first gives a null value, the
// second a discarded one. Indexing the null value yields null again, so a missing answer fails the
// comparison with the expected type.
Json NextJson(BareSocket& socket, std::chrono::milliseconds limit = 3s) {
    auto frame = socket.Next(limit);
    if (!frame) return Json();
    return Json::parse(frame->data, nullptr, false);
}

// Members are destroyed in reverse order, so the clients disconnect before the server goes away.
class SocketEndpointTest : public ::testing::Test {
protected:
    void SetUp() override { server_.Start(); }

    BareSocket& Open(const std::string& query = "?reconnect_count=0") {
        sockets_.emplace_back(std::make_unique<BareSocket>());
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // has to return a reference.
        EXPECT_TRUE(sockets_.back()->Connect(server_.endpoint(), SocketEndpoint::kPath + query))
            << sockets_.back()->error();
        return *sockets_.back();
    }

    GameServer server_{{}};
    // Held by pointer so that each socket keeps its address while the vector grows; tests use the
    // references from Open() after opening further sockets.
    std::vector<std::unique_ptr<BareSocket>> sockets_;
};

} // namespace

// Control parameters, keep-alive and time sync are answered by a single frame. The other types get
// two, a bare acknowledgement and then the reply, so a test must read both before it sends the
// next request or it will mistake one answer for another.
TEST_F(SocketEndpointTest, EachClientTypeGetsItsAnswer) {
    // Ten seconds is far more than the 1 s tolerance on ts below, so the check fails if the answer
    // and NowMs() do not apply the same offset.
    server_.SetClockOffset(10000ms);
    BareSocket& socket = Open();

    socket.Send(Envelope("c_control_params", "id-params"));
    Json params = NextJson(socket);
    EXPECT_EQ(params["type"], "s_control_params");
    EXPECT_EQ(params["payload"], Json::parse(R"({"keep_alive_min_interval":5000,)"
                                             R"("keep_alive_timeout":30000,"ack_timeout":3000})"));

    socket.Send(Envelope("c_keep_alive", "id-ping", {{"id", 7}}));
    Json pong = NextJson(socket);
    EXPECT_EQ(pong["type"], "s_keep_alive");
    EXPECT_EQ(pong["payload"]["id"], 7);

    socket.Send(Envelope("c_time_sync", "id-sync"));
    Json sync = NextJson(socket);
    EXPECT_EQ(sync["client_id"], "id-sync");
    EXPECT_EQ(sync["request_type"], "c_time_sync");
    EXPECT_NEAR(sync["ts"].get<double>(), static_cast<double>(server_.NowMs()), 1000.0);

    struct Case {
        const char* type;
        const char* payloadKey; // a key the default reply carries
    };
    // A null key means that only the reply's ids are checked, not its payload.
    for (const Case& c : {Case{"c_app_config", "quality"}, Case{"c_advertise_config", "passive_ad"},
                          Case{"c_user_wealth", "privileges"}, Case{"c_reward_claim", nullptr}}) {
        SCOPED_TRACE(c.type);
        std::string id = std::string("id-") + c.type;
        socket.Send(Envelope(c.type, id));
        Json ack = NextJson(socket);
        EXPECT_EQ(ack["type"], "s_ack");
        EXPECT_EQ(ack["client_id"], id);
        EXPECT_FALSE(ack.contains("request_type")) << "a bare ack never names the request";
        Json reply = NextJson(socket);
        EXPECT_EQ(reply["client_id"], id);
        EXPECT_EQ(reply["request_type"], c.type);
        if (c.payloadKey) {
            EXPECT_TRUE(reply["payload"].contains(c.payloadKey)) << reply.dump();
        }
    }

    // The type is set for the endpoint as a whole, the payload for c_app_config alone. Both take
    // effect on the next request, without a new connection.
    server_.sockets().SetReplyType("s_mystery");
    server_.sockets().SetReply("c_app_config", R"({"ip_list":"127.0.0.2:1"})");
    socket.Send(Envelope("c_app_config", "id-custom"));
    NextJson(socket); // ack
    Json custom = NextJson(socket);
    EXPECT_EQ(custom["type"], "s_mystery");
    EXPECT_EQ(custom["payload"], Json::parse(R"({"ip_list":"127.0.0.2:1"})"));
}

TEST_F(SocketEndpointTest, AResendIsAcknowledgedAgainAndGetsTheFirstReplyWithoutSideEffects) {
    // The final 1 is the number of errors to send. With just one, a resend that ran the request
    // again would get data instead of the error.
    server_.sockets().ScriptError("c_user_wealth", 19, "not enough", "wealth", 1);
    BareSocket& socket = Open();

    socket.Send(Envelope("c_user_wealth", "id-1"));
    Json ack = NextJson(socket);
    Json error = NextJson(socket);
    EXPECT_EQ(ack["type"], "s_ack");
    EXPECT_EQ(error["type"], "s_error");
    EXPECT_EQ(error["request_type"], "c_user_wealth");
    EXPECT_EQ(error["payload"]["err_code"], 19);
    EXPECT_EQ(error["payload"]["message"], "not enough");

    // The same client id again, here on a second connection: ack again, the same error again, and
    // the one scripted error is not used up a second time.
    BareSocket& second = Open("?reconnect_count=1");
    second.Send(Envelope("c_user_wealth", "id-1"));
    EXPECT_EQ(NextJson(second)["type"], "s_ack");
    // The whole envelope is compared, so a resend whose reply differs in any field fails.
    EXPECT_EQ(NextJson(second), error);
    second.Send(Envelope("c_user_wealth", "id-2"));
    NextJson(second);
    // The default data reply has the type s_ack as well. The bare acknowledgement was read just
    // before, so this second frame is the data, and s_error here would mean that the script was
    // still in force.
    EXPECT_EQ(NextJson(second)["type"], "s_ack") << "a new request after the script: data";

    auto frames = server_.sockets().Frames("c_user_wealth");
    ASSERT_EQ(frames.size(), 3u);
    // The frames are id-1, id-1 again and id-2. The second counts as a resend although it came
    // over another connection, and the third does not although it shares that connection: the
    // client id decides. Connections are numbered from 0.
    EXPECT_FALSE(frames[0].resend);
    EXPECT_TRUE(frames[1].resend);
    EXPECT_EQ(frames[1].connection, 1);
    EXPECT_FALSE(frames[2].resend);
}

TEST_F(SocketEndpointTest, UpgradesAreRecordedInOrderWithTheirQueryAndFault) {
    server_.sockets().RefuseUpgrades(1);
    // Connected by hand, since Open() expects success.
    BareSocket refused;
    EXPECT_FALSE(refused.Connect(
        server_.endpoint(), std::string(SocketEndpoint::kPath) + "?appid=1&reconnect_count=0"));
    EXPECT_EQ(refused.upgradeStatus(), 403);
    Open("?appid=1&lang=en+GB&reconnect_count=1");

    BareSocket wrongPath;
    EXPECT_FALSE(wrongPath.Connect(server_.endpoint(), "/ws/other"));
    EXPECT_EQ(wrongPath.upgradeStatus(), 404);

    // The refused attempt takes index 0, so the accepted one is 1. The request to another path was
    // answered 404 and takes no number.
    auto upgrades = server_.sockets().Upgrades();
    ASSERT_EQ(upgrades.size(), 2u) << "the wrong path is not the endpoint's";
    EXPECT_EQ(upgrades[0].fault, UpgradeFault::Refused);
    EXPECT_EQ(upgrades[0].index, 0);
    EXPECT_EQ(upgrades[1].fault, UpgradeFault::None);
    EXPECT_EQ(upgrades[1].index, 1);
    EXPECT_EQ(upgrades[1].query, (std::vector<PomvexServer::NameValue>{
                                     {"appid", "1"}, {"lang", "en GB"}, {"reconnect_count", "1"}}));
    EXPECT_EQ(upgrades[1].Query("reconnect_count"), "1");
    EXPECT_EQ(upgrades[1].listener, server_.endpoint());
}

// Modes that end in a close get a connection of their own, the others share one. On the shared
// socket each step must read every frame it causes, or the next step would find the leftovers.
TEST_F(SocketEndpointTest, FaultModesShowOnTheWire) {
    SocketEndpoint& endpoint = server_.sockets();

    // Close after the acknowledgement, before the reply.
    endpoint.CloseAfterMessage("c_app_config", CloseAfter::Ack);
    BareSocket& cut = Open();
    cut.Send(Envelope("c_app_config", "id-cut"));
    EXPECT_EQ(NextJson(cut)["type"], "s_ack");
    EXPECT_FALSE(cut.Next(2s));
    // Next() returns nothing after a time-out as well as after a close, so closed() is what proves
    // that the server hung up.
    EXPECT_TRUE(cut.closed());

    // Close on receipt: nothing at all comes back.
    endpoint.CloseAfterMessage("c_hint", CloseAfter::Receipt);
    BareSocket& early = Open();
    early.Send(Envelope("c_hint", "id-hint"));
    EXPECT_FALSE(early.Next(2s));
    EXPECT_TRUE(early.closed());

    BareSocket& socket = Open();
    // Dropped acks: the reply comes without the ack, once per drop.
    endpoint.DropAcks("c_advertise_config", 1);
    socket.Send(Envelope("c_advertise_config", "id-ad-1"));
    // The bare acknowledgement has no request_type, so finding one in the first frame shows that
    // the reply came without it.
    EXPECT_EQ(NextJson(socket)["request_type"], "c_advertise_config");
    socket.Send(Envelope("c_advertise_config", "id-ad-2"));
    EXPECT_FALSE(NextJson(socket).contains("request_type")) << "the next one is acked again";
    // Takes the data reply off the socket, so that the time sync check does not read it.
    NextJson(socket);

    // A delayed time sync.
    endpoint.DelayTimeSync(600ms);
    socket.Send(Envelope("c_time_sync", "id-late"));
    // The read stays pending after these 300 ms and the next call picks it up, so the answer due
    // at 600 ms is not lost.
    EXPECT_FALSE(socket.Next(300ms)) << "not before the delay";
    EXPECT_EQ(NextJson(socket)["client_id"], "id-late");

    // Silent: frames are recorded, nothing answers, not even keep-alives.
    endpoint.SetSilent(true);
    socket.Send(Envelope("c_keep_alive", "id-quiet", {{"id", 1}}));
    socket.Send(Envelope("c_app_config", "id-quiet-2"));
    EXPECT_FALSE(socket.Next(500ms));
    EXPECT_TRUE(endpoint.WaitForFrames("c_app_config", 1, 1s));
    // Lifts the silence. The first frame to arrive afterwards answers id-back, so the two requests
    // sent during the silence are not answered late.
    endpoint.ResetScripts();
    socket.Send(Envelope("c_control_params", "id-back"));
    EXPECT_EQ(NextJson(socket)["type"], "s_control_params");

    // A stalled upgrade never answers.
    endpoint.StallUpgrades(1);
    BareSocket stalled;
    EXPECT_FALSE(stalled.Connect(server_.endpoint(), SocketEndpoint::kPath, 500ms));
    EXPECT_EQ(stalled.error(), "handshake timeout");
    // The upgrade is recorded even though its handshake never finished.
    EXPECT_EQ(endpoint.Upgrades().back().fault, UpgradeFault::Stalled);
}

// Covers text that is not JSON, JSON that is not an object, a binary frame, 1 MiB of text, and an
// object whose fields have the wrong types. The envelope sent afterwards shows that the same
// connection still works.
TEST_F(SocketEndpointTest, JunkFromAClientIsRecordedAndIgnoredAndTheConnectionLives) {
    BareSocket& socket = Open();
    socket.Send("this is not json");
    socket.Send("[1]");
    socket.Send("null");
    // The length is given because the first byte is zero and would end a plain literal at once.
    socket.Send(std::string("\x00\x01\x02", 3), true);
    socket.Send(std::string(1024 * 1024, 'x'));
    socket.Send(R"({"type":42,"client_id":[]})");
    EXPECT_FALSE(socket.Next(300ms)) << "junk gets no answer";
    socket.Send(Envelope("c_control_params", "id-after"));
    EXPECT_EQ(NextJson(socket)["type"], "s_control_params");
    auto frames = server_.sockets().Frames();
    // Six junk frames and the envelope make seven. Index 3 is the binary frame and 4 the large
    // one, so both order and full size are kept.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_TRUE(frames[3].binary);
    EXPECT_EQ(frames[4].data.size(), 1024u * 1024u);
}

TEST_F(SocketEndpointTest, PushesJunkAndEchoReachTheClient) {
    BareSocket& socket = Open();
    ASSERT_TRUE(server_.sockets().WaitForUpgrades(1, 10s));
    // The session registers once its handshake is done; a push needs it to count as open.
    const auto registered = std::chrono::steady_clock::now() + 10s;
    while (server_.sockets().openConnections() < 1 && std::chrono::steady_clock::now() < registered)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server_.sockets().openConnections(), 1);

    ASSERT_TRUE(server_.sockets().Push("s_user_wealth", R"({"privileges":[]})"));
    Json push = NextJson(socket);
    EXPECT_EQ(push["type"], "s_user_wealth");
    // A push answers no request, so it names none.
    EXPECT_FALSE(push.contains("request_type"));
    EXPECT_EQ(push["payload"], Json::parse(R"({"privileges":[]})"));

    struct Case {
        JunkFrame junk;
        bool binary;
        // Zero means that the length is not checked.
        std::size_t size;
    };
    for (const Case& c : {Case{JunkFrame::NotJson, false, 0}, Case{JunkFrame::Array, false, 3},
                          Case{JunkFrame::Null, false, 4}, Case{JunkFrame::Binary, true, 0},
                          Case{JunkFrame::HugeText, false, 1024 * 1024}}) {
        ASSERT_TRUE(server_.sockets().SendJunk(c.junk));
        auto frame = socket.Next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->binary, c.binary);
        if (c.size) {
            EXPECT_EQ(frame->data.size(), c.size);
        }
    }

    server_.sockets().SetEcho(true);
    socket.Send(Envelope("c_app_config", "id-echo"));
    EXPECT_EQ(NextJson(socket)["client_id"], "id-echo");
    // The acknowledgement would carry the same client_id, so the check above alone does not prove
    // an echo. This type normally brings two frames; silence after the first rules that out.
    EXPECT_FALSE(socket.Next(200ms)) << "echo sends the frame back and nothing else";

    server_.sockets().CloseAll();
    EXPECT_FALSE(socket.Next(2s));
    EXPECT_TRUE(socket.closed());
}

// A second, independent client guards against an error that the Beast client and the server, built
// on the same library, might share. It needs python3 with the websockets package.
TEST_F(SocketEndpointTest, AClientWrittenWithPythonsWebsocketsIsAnsweredTheSameWay) {
    std::string command = "/usr/bin/python3 " + std::string(POMVEX_SOURCE_DIR) +
                          "/tests/server/ws_envelope_client.py ws://" + server_.endpoint() +
                          SocketEndpoint::kPath + "?reconnect_count=0";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // Called once the output has been read to its end, since a script blocked on a full pipe would
    // never exit. Zero means that the script exited normally with code 0.
    int status = ::pclose(pipe);
    ASSERT_EQ(status, 0) << output;
    Json seen = Json::parse(output);
    EXPECT_EQ(seen["control_params"]["ack_timeout"], 3000);
    EXPECT_EQ(seen["app_config"]["quality"], 2);
    EXPECT_GT(seen["server_ts"].get<long long>(), 0);
    // One frame shows that the client did not have to send its request again.
    EXPECT_EQ(server_.sockets().Frames("c_app_config").size(), 1u);
}
