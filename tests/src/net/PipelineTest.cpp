// The HTTP pipeline over real loopback HTTP against the local game server: what each request
// carries, how every kind of reply and failure ends, the retries and the fallback addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketService.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "tests/src/net/PipelineFixture.h"

using Pelk::Global::QueryParams;
using Pelk::Global::TimeCorrectionManager;
using Pelk::Global::URLHelper;
using Pelk::Network::ErrorInfo;
using Pelk::Network::NetworkHelper;
using Pelk::Network::Response;
using PomvexServer::ScriptedReply;
using namespace std::chrono_literals;

namespace {

// Server.Script and server.Requests both take this path, so a test counts its own GETs apart from
// the POSTs, which go to URLHelper::SEND_FEEDBACK_API.
constexpr const char* kPath = "/common/prompt";
// The table test checks that n is above 0 wherever data is expected, so the number here may change
// but must stay positive.
const std::string kOk = R"({"status":1,"data":{"n":7}})";

class NetworkHelperTest : public NetTest::PipelineTest {
protected:
    // Two retries on top of the first try make up to three attempts, which is why tests that
    // exhaust a call script three failures. The five-second limit applies to the request, while
    // Await stops the whole call after ten seconds of wall time.
    Response<Engine::Json> Get(int timeout = 5, int retries = 2,
                               Engine::CancellationToken token = {}) {
        // The value holds a space, so a test that reads it back as "a b" also proves that the
        // query was escaped and unescaped correctly.
        return Await(NetworkHelper::SimpleGetResponseAsync<Engine::Json>(
            kPath, QueryParams{{"extra", "a b"}}, token, timeout, retries));
    }

    // Runs frames with the game clocks standing still until the task ends (at most realSeconds of
    // wall time): a wait bounded in game time then ends only by what it waits for, however slowly a
    // loaded machine carries the loopback traffic.
    template <class T> T AwaitOnStoppedClocks(Engine::Task<T> task, double realSeconds = 10) {
        // The limit comes from the steady clock because the runtime's own clock does not move in
        // this loop and could not end it.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            // These two waits give the loopback traffic real time to arrive. Without them the loop
            // would spin through empty frames and load the machine.
            Engine::WebRequestService::Current().Wait(0.005);
            Engine::WebSocketService::Current().Wait(0.001);
            // A frame of zero length lets finished requests and continuations run without bringing
            // any game-time limit closer.
            runtime.RunFrames(1, 0.0);
        }
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns a T.
        EXPECT_TRUE(task.IsCompleted()) << "the call did not end in time";
        return task.Result();
    }
};

// Each row compares the end of the query key by key, so adding, dropping or moving a common
// parameter near the end fails here. The caller's own "extra" must come last.
TEST_F(NetworkHelperTest, GetCarriesTheCommonQueryInOrderWithAndWithoutIdentity) {
    struct Case {
        const char* name;
        std::string udid, auid;
        bool idfa;
        // The last keys of the query in their exact order, matched backwards from the end, so a
        // row need not list the parameters before them.
        std::vector<std::string> tail;
    };
    // Without ids the query leaves out auid, unique_device_id, idfa and jms. With ids and consent
    // they appear together between ts and lang, so the second tail has eleven keys against seven.
    const std::vector<Case> cases = {
        {"anonymous", "", "", false, {"afuid", "ac", "timezone", "lts", "ts", "lang", "extra"}},
        {"identified with advertising id",
         "dev-1",
         "acc-2",
         true,
         {"afuid", "ac", "timezone", "lts", "ts", "auid", "unique_device_id", "idfa", "jms", "lang",
          "extra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up on the server across rows, so without clearing them the count of one
        // below would fail from the second row on.
        server.ClearRequests();
        Pelk::Global::UDIDManager::SetIds(c.udid, c.auid);
        // This replaces the whole set of sources from SetUp, keeping its two clock values and
        // changing just the advertising-id consent. The device id is read when the URL is built,
        // so it follows the ids set on the line before.
        UseClocks(kClientMs, kServerMs, c.idfa);
        server.Script(kPath, ScriptedReply::Json(kOk));
        EXPECT_FALSE(Get().HasError());
        const auto seen = server.Requests(kPath);
        ASSERT_EQ(seen.size(), 1u);
        std::vector<std::string> keys = seen[0].QueryKeys();
        // Guards the subtraction from keys.end() below, which would point before the start of a
        // shorter list.
        ASSERT_GE(keys.size(), c.tail.size());
        EXPECT_EQ(keys[13], "jb");
        EXPECT_EQ(std::vector<std::string>(keys.end() - c.tail.size(), keys.end()), c.tail);
        EXPECT_EQ(seen[0].Query("extra"), "a b");
        EXPECT_EQ(seen[0].Query("ts"), std::to_string(kServerMs));
        EXPECT_EQ(seen[0].Query("lang"), "");
        if (!c.udid.empty()) {
            // EchoDevice builds the token as id, colon and time. For the second row that is
            // "dev-1:1700000005456", which shows that the token takes the server's time, the same
            // as ts, and not the device's.
            EXPECT_EQ(seen[0].Query("jms"), c.udid + ":" + std::to_string(kServerMs));
        }
        EXPECT_EQ(seen[0].Header("Host"), server.endpoint());
    }
}

// The table separates three endings: a reply with data, a reply that was read but holds no data,
// and a call that used up its attempts. The last kind alone leaves an analytics event, and a
// server message with a code ends the call without a retry.
TEST_F(NetworkHelperTest, EveryReplyAndFailureEndsAsItsTableRowSays) {
    struct Case {
        const char* name;
        // One reply for each attempt, used in order. A row with fewer replies than three expects
        // the call to stop at the last one.
        std::vector<ScriptedReply> replies;
        std::size_t attempts;
        bool hasData;
        // An empty value means that the text is not compared, not that there is no error. The cut
        // reply leaves it empty yet still expects error details, because its failureEvents is 1.
        std::optional<std::string> message;
        std::optional<int> code;
        std::optional<std::string> openUrl;
        std::size_t failureEvents;
    };
    // A call that fails throughout reports its last attempt: 500, unreadable, 500 ends with the
    // HTTP 500 text, while 500, 500, unreadable ends with the deserialise text. The row with code
    // 19 shows that an error code without a message does not turn a reply with data into an error.
    const std::vector<Case> cases = {
        {"data", {ScriptedReply::Json(kOk)}, 1, true, std::nullopt, std::nullopt, std::nullopt, 0},
        {"empty body",
         {ScriptedReply::Empty()},
         1,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0},
        {"JSON null",
         {ScriptedReply::Json("null")},
         1,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0},
        {"message with code and address",
         {ScriptedReply::Error(42, "Update needed", "https://store.test/app")},
         1,
         false,
         "Update needed",
         42,
         "https://store.test/app",
         0},
        {"code 19 without message",
         {ScriptedReply::Json(R"({"status":0,"err_code":19,"data":{"n":1}})")},
         1,
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0},
        {"HTTP 500 retried",
         {ScriptedReply::ServerError(), ScriptedReply::Json(kOk)},
         2,
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0},
        {"unreadable JSON retried",
         {ScriptedReply::NotJson(), ScriptedReply::Json(kOk)},
         2,
         true,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0},
        {"every attempt fails",
         {ScriptedReply::ServerError(), ScriptedReply::NotJson(), ScriptedReply::ServerError()},
         3,
         false,
         "HTTP/1.1 500 Internal Server Error",
         std::nullopt,
         std::nullopt,
         1},
        {"last attempt unreadable",
         {ScriptedReply::ServerError(), ScriptedReply::ServerError(), ScriptedReply::NotJson()},
         3,
         false,
         NetworkHelper::kDeserializeError,
         std::nullopt,
         std::nullopt,
         1},
        {"reply cut mid-body",
         {ScriptedReply::CutBody(), ScriptedReply::CutBody(), ScriptedReply::CutBody()},
         3,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         1},
        {"a megabyte of garbage",
         {ScriptedReply::Garbage(1024 * 1024), ScriptedReply::Garbage(1024 * 1024),
          ScriptedReply::Garbage(1024 * 1024)},
         3,
         false,
         NetworkHelper::kDeserializeError,
         std::nullopt,
         std::nullopt,
         1},
        {"garbage past the reply limit",
         {ScriptedReply::Garbage(NetworkHelper::kMaxApiReplyBytes + 1),
          ScriptedReply::Garbage(NetworkHelper::kMaxApiReplyBytes + 1),
          ScriptedReply::Garbage(NetworkHelper::kMaxApiReplyBytes + 1)},
         3,
         false,
         "Reply body larger than " + std::to_string(NetworkHelper::kMaxApiReplyBytes) + " bytes",
         std::nullopt,
         std::nullopt,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply left unused by a failed row would otherwise be served to the next one and shift
        // its whole sequence.
        server.ClearScripts();
        server.ClearRequests();
        ServerLogManager::ResetState();
        for (const ScriptedReply& reply : c.replies) server.Script(kPath, reply);
        const Response<Engine::Json> result = Get();
        EXPECT_EQ(server.Requests(kPath).size(), c.attempts);
        EXPECT_EQ(result.Data.has_value(), c.hasData);
        if (c.hasData) {
            // The default of 0 makes a missing n fail the check as well as a wrong one.
            EXPECT_EQ(result.Data->value("n", 0) > 0, true);
        }
        // A reply without data counts as an error even when it carries no details, as with the
        // empty body and the JSON null.
        EXPECT_EQ(result.HasError(), !c.hasData || c.code.has_value());
        // Details are expected for a server message or a call that failed for good; any count of
        // events above zero reads as true. It is an ASSERT because the checks below dereference
        // the details, including the one on the event's value.
        ASSERT_EQ(result.CurrentErrorInfo.has_value(), c.message.has_value() || c.failureEvents)
            << (result.CurrentErrorInfo ? result.CurrentErrorInfo->ErrorMsg : "");
        if (c.message) {
            EXPECT_EQ(result.CurrentErrorInfo->ErrorMsg, *c.message);
        }
        if (result.CurrentErrorInfo) {
            // Compared as optionals, so a row without a code requires that none was set. An HTTP
            // 500 therefore must not appear as an ErrorCode.
            EXPECT_EQ(result.CurrentErrorInfo->ErrorCode, c.code);
            EXPECT_EQ(result.CurrentErrorInfo->OpenURL, c.openUrl);
        }
        const auto events = HttpEvents();
        ASSERT_EQ(events.size(), c.failureEvents);
        if (!events.empty()) {
            EXPECT_EQ(events[0].event, "http_get");
            EXPECT_EQ(events[0].label, "error");
            EXPECT_EQ(events[0].extra->at("path").get<std::string>(), kPath);
            const std::string url = events[0].extra->at("url").get<std::string>();
            // Finding the text at position 0 is a prefix test. The URL must start with the bare
            // host, with no scheme, and the query after the question mark is left open.
            EXPECT_EQ(url.rfind(server.endpoint() + kPath + "?", 0), 0u) << url;
            // The event repeats the text handed to the caller. This also covers the cut reply,
            // whose wording the table does not fix.
            EXPECT_EQ(events[0].extra->at("value").get<std::string>(),
                      result.CurrentErrorInfo->ErrorMsg);
        }
    }
}

// A cancelled call is an error to its caller but not a failure worth reporting: it makes no retry
// and sends no analytics event.
TEST_F(NetworkHelperTest, CancelledCallEndsWithTheCancelMarker) {
    server.Script(kPath, ScriptedReply::Stall());
    Engine::CancellationTokenSource source;
    auto task = NetworkHelper::SimpleGetResponseAsync<Engine::Json>(kPath, std::nullopt,
                                                                    source.Token(), 5, 2);
    // Cancelling before the server has seen the request would test a call that never went out, and
    // the count of one request below could fail.
    ASSERT_TRUE(TestSupport::PumpUntil(runtime, [&] { return !server.Requests(kPath).empty(); }));
    source.Cancel();
    // Two seconds is well under the five-second request time-out, so a call that ignored the
    // cancel and waited for its time-out would fail here.
    const Response<Engine::Json> result = Await(task, 2);
    EXPECT_TRUE(result.HasError());
    ASSERT_TRUE(result.CurrentErrorInfo);
    EXPECT_TRUE(result.CurrentErrorInfo->WrapsNoResponseOrCancel());
    EXPECT_EQ(result.CurrentErrorInfo->BaseException(), ErrorInfo::CancelResponseException());
    EXPECT_EQ(server.Requests(kPath).size(), 1u);
    EXPECT_TRUE(HttpEvents().empty());
}

// The server holds every attempt: the call ends after the first try and its two retries, each ended
// by its one-second time-out. A fourth attempt would show in the server's count of requests; a
// missing time-out would hold the call until the outer limit. That limit is wide
// because a loaded machine may run the frames slowly; only the lower bound is tight, as no
// time-out ends early.
TEST_F(NetworkHelperTest, ServerThatNeverAnswersCostsThreeTimeOuts) {
    server.Script(kPath, ScriptedReply::Stall(), 3);
    const auto started = std::chrono::steady_clock::now();
    // The arguments 1 and 2 are the time-out in seconds and the retries: three attempts of one
    // second each, about three seconds in all, against an outer limit of 30.
    const Response<Engine::Json> result = Await(
        NetworkHelper::SimpleGetResponseAsync<Engine::Json>(kPath, std::nullopt, {}, 1, 2), 30);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(result.HasError());
    ASSERT_TRUE(result.CurrentErrorInfo);
    EXPECT_EQ(result.CurrentErrorInfo->ErrorMsg, "Request timeout");
    EXPECT_EQ(server.Requests(kPath).size(), 3u);
    EXPECT_GE(seconds, 2.9);
    // The event belongs to the call and not to the attempt, so three time-outs leave one.
    EXPECT_EQ(HttpEvents().size(), 1u);
}

TEST_F(NetworkHelperTest, TimeErrorWaitsForTheSocketTimeSyncThenReturnsTheReply) {
    // The socket to the same server, so that the time synchronisation is seen where it arrives.
    URLHelper::SetHosts({.apiHost = server.endpoint(),
                         .apiScheme = "http",
                         .socketHost = server.endpoint(),
                         .socketScheme = "ws"});
    GlobalWebSocketHelper::ForgetConnection();
    Await(GlobalWebSocketHelper::ConnectAsync(true));
    server.Script(kPath, ScriptedReply::TimeError(R"({"n":3})"));
    // Cleared after the connection is up, so that a positive offset below must come from the
    // synchronisation that the reply sets off.
    TimeCorrectionManager::SetDelta(0);
    const Response<Engine::Json> result =
        AwaitOnStoppedClocks(NetworkHelper::SimpleGetResponseAsync<Engine::Json>(
            kPath, QueryParams{{"extra", "a b"}}, {}, 5, 2));
    EXPECT_EQ(server.sockets().Frames("c_time_sync").size(), 1u);
    // The server's clock is years ahead of the fixed device clock: the offset was taken before the
    // reply came back.
    EXPECT_GT(TimeCorrectionManager::Delta(), 0);
    ASSERT_TRUE(result.Data);
    EXPECT_EQ(result.Data->value("n", 0), 3);
    // The reply is held back during the synchronisation and then handed over. It is not asked for
    // again.
    EXPECT_EQ(server.Requests(kPath).size(), 1u);

    // Code 8 with another status is no time error.
    server.Script(kPath, ScriptedReply::Json(R"({"status":0,"err_code":8,"data":{"n":1}})"));
    Get();
    // The count covers the whole test, so an unchanged 1 means that the second reply sent no
    // synchronisation.
    EXPECT_EQ(server.sockets().Frames("c_time_sync").size(), 1u);
    // Drops the connection while the server is still running, since TearDown stops the server
    // before the shared clean-up forgets the facade.
    GlobalWebSocketHelper::ForgetConnection();
    TimeCorrectionManager::SetDelta(0);
}

// A retry must build its query again but send the same body, so that the attempts of one post
// share a client id while their time stamps differ.
TEST_F(NetworkHelperTest, RetriesCarryNewTimeStampsAndOnePostKeepsItsClientId) {
    int64_t clock = kClientMs;
    Pelk::Utility::BaseUtilities::Sources sources;
    // Each reading moves the clock on by a second, so attempts get different stamps however fast
    // they run. The first reading gives 1700000001123, and the server clock then shows
    // 1700000001130.
    sources.clientMilliseconds = [&clock] { return clock += 1000; };
    sources.serverMilliseconds = [&clock] { return clock + 7; };
    Pelk::Utility::BaseUtilities::SetSources(sources);

    // The helper writes the client id into this shared object, and the test reads it back from
    // there after the call.
    auto body = std::make_shared<Engine::Json>(Engine::Json::object());
    (*body)["content"] = "hello";
    (*body)["extra"] = Engine::Json{{"z", 1}, {"a", 2}};
    // Two failures are scripted for three attempts. The third gets the server's ordinary answer
    // for this path, which makes the call succeed.
    server.Script(URLHelper::SEND_FEEDBACK_API, ScriptedReply::ServerError(), 2);
    const auto result = Await(NetworkHelper::SimplePostResponseAsync<Engine::Json>(
        URLHelper::SEND_FEEDBACK_API, std::nullopt, body, {}, 5, 2,
        NetworkHelper::Headers{{"X-Extra", "1"}}));
    EXPECT_FALSE(result.HasError())
        << (result.CurrentErrorInfo ? result.CurrentErrorInfo->ErrorMsg : "");

    const auto seen = server.Requests(URLHelper::SEND_FEEDBACK_API);
    ASSERT_EQ(seen.size(), 3u);
    const std::string clientId = (*body)[NetworkHelper::Keys::CLIENT_ID].get<std::string>();
    EXPECT_TRUE(std::all_of(clientId.begin(), clientId.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    }));
    EXPECT_EQ(clientId.size(), 32u);
    std::set<std::string> lts, ts;
    for (const auto& request : seen) {
        EXPECT_EQ(request.method, "POST");
        // The exact text fixes the key order as well: z stays before a, as inserted, and client_id
        // is added at the end. Sorted keys would fail here.
        EXPECT_EQ(request.body,
                  R"({"content":"hello","extra":{"z":1,"a":2},"client_id":")" + clientId + "\"}");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        EXPECT_EQ(request.Header("X-Extra"), "1");
        lts.insert(*request.Query("lts"));
        ts.insert(*request.Query("ts"));
    }
    // Three attempts with three distinct values mean that no retry reused an earlier query.
    EXPECT_EQ(lts.size(), 3u);
    EXPECT_EQ(ts.size(), 3u);
}

TEST_F(NetworkHelperTest, PostWithoutBodyStillSendsAClientIdAndAnEasyPostReportsTheError) {
    server.Script(URLHelper::SEND_FEEDBACK_API, ScriptedReply::Error(3, "Too many"));
    std::optional<std::string> error;
    bool succeeded = false;
    // The call reports through one of two callbacks. Checking both flags shows that a server
    // message reaches the error callback and leaves the success one alone.
    Await(NetworkHelper::EasyPostWithErrorMessageAsync(
        URLHelper::SEND_FEEDBACK_API, std::nullopt, nullptr, [&] { succeeded = true; },
        [&](const ErrorInfo& info) { error = info.ErrorMsg; }));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(error, "Too many");
    const auto seen = server.Requests(URLHelper::SEND_FEEDBACK_API);
    ASSERT_EQ(seen.size(), 1u);
    const auto body = Engine::ParseJson(seen[0].body);
    ASSERT_TRUE(body);
    // With a null body the helper makes an object of its own, and the client id is its one member.
    EXPECT_EQ(body.value.size(), 1u);
    EXPECT_EQ(body.value["client_id"].get<std::string>().size(), 32u);

    // A reply without a message is a success, also without data.
    server.Script(URLHelper::SEND_FEEDBACK_API, ScriptedReply::Json(R"({"status":1})"));
    Await(NetworkHelper::EasyPostWithErrorMessageAsync(
        URLHelper::SEND_FEEDBACK_API, std::nullopt, nullptr, [&] { succeeded = true; },
        [&](const ErrorInfo&) { FAIL() << "no error expected"; }));
    // The flag was still false after the first call, so it can be true here only if the second
    // call ran the success callback.
    EXPECT_TRUE(succeeded);
}

TEST_F(NetworkHelperTest, FallbackAddressKeepsTheHostNameAndPinsTheConnection) {
    const std::string host = server.endpoint();
    const std::string fallback = server.endpoints().at(1);
    // The trailing comma and space must not count as a second address, or the last TryUseIP below
    // would find one and return true.
    Pelk::Global::AppConfigManager::Instance().SetIPList(fallback + ", ");

    server.Script(kPath, ScriptedReply::Json(kOk), 3);
    Get();
    ASSERT_TRUE(URLHelper::TryUseIP());
    Get();
    // Returns to the API host but does not put the address back in the list, which is why the
    // later switch fails.
    URLHelper::ClearUsedIP();
    Get();

    const auto seen = server.Requests(kPath);
    ASSERT_EQ(seen.size(), 3u);
    const std::vector<std::string> listeners = {seen[0].listener, seen[1].listener,
                                                seen[2].listener};
    // The listener tells where each connection really arrived: host, fallback, host. The Host
    // header cannot show this, as it is the same for all three.
    EXPECT_EQ(listeners, (std::vector<std::string>{host, fallback, host}));
    // The server behind the address still sees the API host.
    for (const auto& request : seen) EXPECT_EQ(request.Header("Host"), host);
    // The list is used up: the next switch stays on the host.
    EXPECT_FALSE(URLHelper::TryUseIP());
}

// A server that reads a request and closes the connection without a word, as a server that drops an
// idle keep-alive connection does: each attempt the call counts is one request on the wire, also when
// the connection of an earlier call is still open, and the call ends failed after its three attempts.
TEST_F(NetworkHelperTest, EveryAttemptIsOneRequestOnTheWireAlsoAfterAKeptConnection) {
    struct Case {
        const char* name;
        bool post;
    };
    const Case cases[] = {{"GET", false}, {"POST", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLogManager::ResetState();
        server.ClearRequests();
        // The POST passes no time-out or retry count, so its row also checks that the defaults
        // give three attempts.
        const char* path = c.post ? URLHelper::SEND_FEEDBACK_API : kPath;
        auto call = [&] {
            return c.post ? Await(NetworkHelper::SimplePostResponseAsync<Engine::Json>(
                                path, std::nullopt,
                                std::make_shared<Engine::Json>(Engine::Json{{"content", "hi"}})))
                          : Get();
        };
        // A first call that succeeds leaves its connection open for the next.
        EXPECT_FALSE(call().HasError());
        // Scripted after the first call, which would otherwise take one of these replies and leave
        // no open connection to reuse.
        server.Script(path, ScriptedReply::CloseOnly(), 3);
        const Response<Engine::Json> result = call();
        EXPECT_TRUE(result.HasError());
        // A resend hidden below the pipeline, for instance on a stale connection, would push this
        // count above four.
        EXPECT_EQ(server.Requests(path).size(), 4u) << "one first call, then three attempts";
        EXPECT_EQ(HttpEvents().size(), 1u);
    }
}

// The failure event names the URL as it was built, from the API host or from the fallback address
// in use, not the address the request was rewritten to (the API scheme and host in front).
TEST_F(NetworkHelperTest, TheFailureEventNamesTheUrlAsBuiltFromTheHostOrTheFallbackAddress) {
    const std::string fallback = server.endpoints().at(1);
    Pelk::Global::AppConfigManager::Instance().SetIPList(fallback);
    struct Case {
        const char* name;
        bool post;
        bool useFallback;
        std::string base;
    };
    // The order of the rows matters. A used address is not given back by ClearUsedIP, so a host
    // row between the two fallback rows would make the second switch fail. As they stand, the last
    // row expects TryUseIP to succeed again with the address still in use.
    const Case cases[] = {
        {"GET to the host", false, false, server.endpoint()},
        {"POST to the host", true, false, server.endpoint()},
        {"GET to the fallback", false, true, fallback},
        {"POST to the fallback", true, true, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLogManager::ResetState();
        if (c.useFallback) {
            ASSERT_TRUE(URLHelper::TryUseIP());
        } else {
            URLHelper::ClearUsedIP();
        }
        const char* path = c.post ? URLHelper::SEND_FEEDBACK_API : kPath;
        server.Script(path, ScriptedReply::ServerError(), 3);
        if (c.post)
            Await(NetworkHelper::SimplePostResponseAsync<Engine::Json>(path));
        else
            Get();
        const auto events = HttpEvents();
        ASSERT_EQ(events.size(), 1u);
        const std::string url = events[0].extra->at("url").get<std::string>();
        EXPECT_EQ(url.rfind(c.base + path + "?", 0), 0u) << url;
    }
}

TEST_F(NetworkHelperTest, ReplyParsedOnTheThreadPoolAsItsEnvelopeType) {
    struct Prompt {
        int n = 0;
    };
    // The direct form throws to its caller, while the asynchronous form below keeps the failure in
    // its task until the result is asked for.
    EXPECT_THROW(NetworkHelper::DeserializeResponseData<Engine::Json>("{"), std::runtime_error);
    auto parsed =
        Await(NetworkHelper::DeserializeResponseDataAsync<Engine::Json>(R"({"status":1})"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Status, 1);
    auto bad = NetworkHelper::DeserializeResponseDataAsync<Engine::Json>("[");
    // Await would ask for the result at once and throw outside the try block, so the task is
    // pumped here and read below.
    EXPECT_TRUE(TestSupport::PumpUntil(runtime, [&] { return bad.IsCompleted(); }));
    try {
        bad.Result();
        FAIL() << "an unreadable reply must fail";
    } catch (const std::runtime_error& e) {
        // The parser's own message must not come through: callers see the same fixed text that the
        // table test expects for unreadable replies.
        EXPECT_STREQ(e.what(), NetworkHelper::kDeserializeError);
    }
}

} // namespace
