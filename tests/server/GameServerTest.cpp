// The local game server over real loopback connections: its routes and stored state, scripts,
// recording, the integrity-token check, bad input, and the executable.
#include "server/GameServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Gzip.h"
#include "engine/crypto/HmacSha256.h"
#include "server/ApiRoutes.h"
#include "sdk/native/DesktopAppUtils.h"
#include "tests/server/PlainHttp.h"

using PomvexServer::GameServer;
using PomvexServer::GameServerOptions;
using PomvexServer::NameValue;
using PomvexServer::ScriptedReply;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

using Reply = TestSupport::PlainReply;
using TestSupport::RawExchange;
using TestSupport::Send;

// Talks to the game server over loopback HTTP and checks both sides of each exchange: the reply
// the client gets, and what the server recorded or stored. Most tests run a GameServer inside the
// test process, ask it for its address after Start, and then read Requests() for the calls it saw
// and store() for what it kept. Options set before construction switch on the token check, lower
// the limits or name a data folder. The last test runs the executable as a child process instead
// and learns the address from its output. Gzip packs the log bodies, which are sent with a
// matching Content-Encoding header.
std::string Gzip(const std::string& text) {
    auto packed = Engine::Gzip::Compress(Engine::AsBytes(text));
    return std::string(packed.Value().begin(), packed.Value().end());
}

// Returns the path of a folder that does not exist yet: leftovers under the same name are removed,
// so a test starts without stored state, and creating the folder is left to the server. The
// process number keeps test processes that run at the same time apart.
std::filesystem::path TempFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("pomvex-server-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

GameServerOptions WithFolder(const std::filesystem::path& folder) {
    GameServerOptions options;
    options.dataFolder = folder;
    return options;
}

// googletest builds a new fixture for each test, so each one has a server of its own, and scripts
// or recorded requests cannot pass from one test to the next.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Start();
        base_ = "http://" + server_.endpoint();
    }
    // Default options: no token key is set, so the requests of these tests are answered without a
    // token.
    GameServer server_{{}};
    std::string base_;
};

TEST_F(GameServerTest, RoutesAnswerWithTheirEnvelopes) {
    struct Case {
        std::string method, path, body;
        long status;
        std::string reply; // exact, or empty to check the status only
    };
    // A known path with the wrong method gives 405, an unknown path 404 with an error envelope.
    // Replies are compared as text, so the order of the fields and the spacing count too.
    const Case cases[] = {
        {"GET", "/common/init/config", "", 200, R"({"status":1,"data":{"gdpr":false}})"},
        {"GET", "/common/prompt", "", 200, R"({"status":1,"data":{"id":""}})"},
        {"POST", "/common/feedback", R"({"content":"hi","client_id":"0123"})", 200,
         R"({"status":1,"data":{}})"},
        {"POST", "/common/push/token", R"({"token":"t","enabled":true,"client_id":"c"})", 200,
         R"({"status":1})"},
        {"POST", "/common/feedback", "not json", 400, ""},
        {"GET", "/common/feedback", "", 405, ""},
        {"POST", "/common/init/config", "{}", 405, ""},
        {"GET", "/nowhere", "", 404, R"({"status":0,"err_code":404,"message":"not found"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        Reply reply = Send(c.method, base_ + c.path, c.body);
        EXPECT_EQ(reply.status, c.status);
        if (!c.reply.empty()) {
            EXPECT_EQ(reply.body, c.reply);
        }
    }
}

TEST(GameServerStateTest, IdentitiesLogsAndFeedbackSurviveARestart) {
    auto folder = TempFolder("state");
    std::string deviceId, auid;
    // The batches differ in their ids alone, so whether a record is taken as new can be told by
    // its log_id.
    auto logBody = [](std::vector<std::string> ids) {
        Json body;
        body["data"] = Json::array();
        for (auto& id : ids)
            body["data"].push_back({{"log_id", id}, {"label", "app"}, {"event", "start"}});
        body["header"] = {{"ts", 1}};
        return Gzip(body.dump());
    };
    const std::vector<std::string> gzipJson = {"Content-Encoding: gzip",
                                               "Content-Type: application/json;charset=utf-8"};
    {
        // This server is destroyed at the end of the block, before the next one opens the folder.
        // What the second server knows can therefore only come from the disk.
        GameServer server(WithFolder(folder));
        server.Start();
        std::string base = "http://" + server.endpoint();
        Json first = Json::parse(Send("GET", base + "/common/unique_device_id?install_id=aa").body);
        ASSERT_EQ(first["status"], 1);
        deviceId = first["data"]["unique_device_id"];
        auid = first["data"]["auid"];
        EXPECT_EQ(deviceId.size(), 32u);
        EXPECT_NE(deviceId, auid);
        EXPECT_TRUE(first["data"]["wqms"].get<bool>());
        EXPECT_GT(first["data"]["user_ts"].get<long long>(), 0);

        EXPECT_EQ(Send("POST", base + "/service/log/event", logBody({"l1", "l2"}), gzipJson).status,
                  200);
        // "l2" was in the batch before. A repeated record does not fail the batch: the reply is
        // 200 and "l3" is still taken.
        EXPECT_EQ(Send("POST", base + "/service/log/event", logBody({"l2", "l3"}), gzipJson).status,
                  200);
        Send("POST", base + "/common/feedback",
             R"({"content":"slow","email":"a@b.c","extra":{"err_code":3},"client_id":"cid"})");
        auto seen = server.Requests("/service/log/event");
        ASSERT_EQ(seen.size(), 2u);
        // The recorded body is already unpacked, which is why it parses as JSON below; bodyWasGzip
        // is what remains of how it was sent.
        EXPECT_TRUE(seen[0].bodyWasGzip);
        EXPECT_EQ(Json::parse(seen[0].body)["data"][0]["log_id"], "l1");
    }
    GameServer again(WithFolder(folder));
    again.Start();
    std::string base = "http://" + again.endpoint();
    // The same install gets the same identity; another install a new one.
    Json same = Json::parse(Send("GET", base + "/common/unique_device_id?install_id=aa").body);
    EXPECT_EQ(same["data"]["unique_device_id"], deviceId);
    EXPECT_EQ(same["data"]["auid"], auid);
    Json other = Json::parse(Send("GET", base + "/common/unique_device_id?install_id=bb").body);
    EXPECT_NE(other["data"]["unique_device_id"], deviceId);

    // "l1" was stored by the first server, so the check for repeats has to survive the restart.
    // Six ids were sent in three batches and four are kept, in the order of their first arrival.
    Send("POST", base + "/service/log/event", logBody({"l1", "l4"}), gzipJson);
    std::vector<std::string> logIds;
    for (const auto& log : again.store().Logs()) logIds.push_back(log.logId);
    EXPECT_EQ(logIds, (std::vector<std::string>{"l1", "l2", "l3", "l4"}));
    auto feedback = again.store().Feedback();
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback[0].content, "slow");
    EXPECT_EQ(feedback[0].email, "a@b.c");
    // The object sent as extra is kept as JSON text, not taken apart into fields.
    EXPECT_EQ(feedback[0].extra, R"({"err_code":3})");
    EXPECT_EQ(feedback[0].clientId, "cid");
    // The server is still in scope, so it is stopped before the folder it works in is removed.
    again.Stop();
    std::filesystem::remove_all(folder);
}

TEST_F(GameServerTest, ScriptsAreUsedInOrderForTheirCountThenTheRouteAnswers) {
    const std::string path = "/common/init/config";
    // Two scripts on one path queue up. Calls 0 and 1 use the two server errors, call 2 the single
    // Error, and call 3 finds the queue empty and gets the route's own answer.
    server_.Script(path, ScriptedReply::ServerError(), 2);
    server_.Script(path, ScriptedReply::Error(5, "try later", "local://open_url?url=x"));
    // A count of -1 does not run out: the reply comes three times below and would go on until
    // ClearScripts.
    server_.Script("/common/prompt", ScriptedReply::TimeError(), -1);
    std::vector<std::pair<long, std::string>> got;
    for (int i = 0; i < 4; ++i) {
        Reply r = Send("GET", base_ + path);
        got.emplace_back(r.status, r.body);
    }
    EXPECT_EQ(got[0], std::make_pair(500L, std::string(R"({"status":1,"data":{}})")));
    EXPECT_EQ(got[1].first, 500);
    // A scripted Error travels as HTTP 200. The failure is in the envelope, with status 0 and the
    // code, so a client that looks at the HTTP status alone would take it for a success.
    EXPECT_EQ(
        got[2],
        std::make_pair(
            200L,
            std::string(
                R"({"status":0,"err_code":5,"message":"try later","open_url":"local://open_url?url=x"})")));
    EXPECT_EQ(got[3], std::make_pair(200L, std::string(R"({"status":1,"data":{"gdpr":false}})")));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send("GET", base_ + "/common/prompt").body,
                  R"({"status":1,"err_code":8,"data":{}})");
    server_.ClearScripts();
    EXPECT_EQ(Send("GET", base_ + "/common/prompt").body, R"({"status":1,"data":{"id":""}})");

    // A delayed reply arrives after its delay.
    server_.Script(path, ScriptedReply::Json("{}").After(300ms));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Send("GET", base_ + path).body, "{}");
    // Only the lower bound is checked, as a busy machine may take longer than the delay.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST_F(GameServerTest, RecordsTheOrderedDecodedQueryHeadersAndListener) {
    Send("GET", base_ + "/common/prompt?appid=a&osn=Linux+6.1&v=1.0%2B2&k=%E3%81%82&lang=", "",
         {"Host: api.example", "X-One: 1"});
    ASSERT_TRUE(server_.WaitForRequests("/common/prompt", 1, 1s));
    auto seen = server_.Requests("/common/prompt").at(0);
    // A plus sign decodes to a space while %2B decodes to a plus, so "1.0%2B2" becomes "1.0+2".
    // The three escaped bytes of k come back as one UTF-8 character, and lang stays in the list
    // although its value is empty.
    EXPECT_EQ(seen.query, (std::vector<NameValue>{{"appid", "a"},
                                                  {"osn", "Linux 6.1"},
                                                  {"v", "1.0+2"},
                                                  {"k", "\xE3\x81\x82"},
                                                  {"lang", ""}}));
    // Sent as "Host" and found as "host": the lookup ignores case.
    EXPECT_EQ(seen.Header("host"), "api.example");
    EXPECT_EQ(seen.Header("X-One"), "1");
    // The Host header named api.example, so the listener is the address the server was reached on
    // and not what the client claims.
    EXPECT_EQ(seen.listener, server_.endpoint());
    EXPECT_EQ(seen.method, "GET");
}

TEST(GameServerTokenTest, ChecksTheTokenWhenAKeyIsSet) {
    const std::string key = "test token key";
    GameServerOptions options;
    options.tokenKey = key;
    GameServer server(options);
    server.Start();
    const std::string base = "http://" + server.endpoint() + "/common/prompt?ts=1767000000000";
    const std::string device = "&unique_device_id=dev1";
    // The code is the HMAC-SHA256, in hex, of a text that joins the random number, the device, 4,
    // the time stamp and 0 with bars. The token puts the random number in front, "77." and then
    // the code, so the server can build the same text again. With "78." in front it builds another
    // text and the codes differ.
    std::string code =
        Engine::HmacSha256::Hex(Engine::AsBytes(key), Engine::AsBytes("77|dev1|4|1767000000000|0"));
    struct Case {
        std::string query;
        long status;
        // Empty when no check was made, otherwise the result of the check.
        std::optional<bool> verdict;
    };
    const Case cases[] = {
        {"", 200, std::nullopt},                  // no identity, no token: the first launch
        {device + "&jms=77." + code, 200, true},  // carries its random number: checked in full
        {device + "&jms=78." + code, 403, false}, // another random number
        // A bare code: without its random number it cannot be checked.
        {device + "&jms=" + code, 403, false},
        {device + "&jms=not-a-token", 403, false},
        // A client that names its device can make a token: leaving it out is no way around it.
        {device, 403, false},
        {device + "&jms=", 403, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        server.ClearRequests();
        EXPECT_EQ(Send("GET", base + c.query).status, c.status);
        // A refused request is recorded as well, so its verdict can be read after a 403. The list
        // was cleared before the call, which makes entry 0 the request of this case.
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].tokenValid, c.verdict);
    }
}

// The client's token comes from the desktop stand-in of the native library, written apart from
// the server's check: with one key on both sides, the server accepts exactly the client's token.
TEST(GameServerTokenTest, AcceptsTheTokenOfTheDesktopNativeLibrary) {
    const std::string key = "test token key";
    GameServerOptions options;
    options.tokenKey = key;
    GameServer server(options);
    server.Start();
    const std::string device = "0a1b2c3d4e5f";
    const std::int64_t ts = 1767000000000;
    // The server keeps its key while the library changes: the first turn has to be accepted, the
    // second refused. Without the second, a server that accepts any token would pass.
    for (const std::string& libraryKey : {key, std::string("another key")}) {
        SCOPED_TRACE(libraryKey);
        Sdk::Native::DesktopAppUtils library(libraryKey);
        char* code =
            library.prtStr(912345, device.c_str(), static_cast<int32_t>(device.size()), ts, 0);
        // Building a std::string from a null pointer is undefined, so the test has to stop here if
        // no token came.
        ASSERT_NE(code, nullptr);
        const std::string token(code);
        // The caller owns the returned buffer and frees it with std::free; the token was copied
        // out of it just before.
        std::free(code);
        server.ClearRequests();
        Send("GET", "http://" + server.endpoint() + "/common/prompt?unique_device_id=" + device +
                        "&ts=" + std::to_string(ts) + "&jms=" + token);
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].tokenValid, libraryKey == key);
    }
}

// Junk, a request cut mid-body, an oversized body, and a client that never finishes: each fails
// alone, and the server answers the next request as before.
TEST(GameServerBadInputTest, BadInputFailsAloneAndTheServerKeepsAnswering) {
    GameServerOptions options;
    // 64 * 1024 is 65536, so the 70000 bytes of the oversized case are past the limit by
    // themselves, apart from the length its header declares.
    options.bodyLimit = 64 * 1024;
    // Short, because the silent case waits it out: its headers lack the closing blank line, so the
    // request is never complete.
    options.readTimeout = 500ms;
    GameServer server(options);
    server.Start();
    const std::string ok = "http://" + server.endpoint() + "/common/init/config";
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfterSending;
        std::string replyStartsWith; // empty: no reply expected
    };
    // The first case gives its length of 11 because the bytes contain zeros; without it the string
    // would end at the first one, after four bytes. The cut request declares 500 body bytes, sends
    // 5 and closes.
    const Case cases[] = {
        {"junk bytes",
         std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(2000, 'j'),
         false, "HTTP/1.1 400"},
        {"not a request line", "HELLO THERE\r\n\r\n", false, "HTTP/1.1 400"},
        {"cut mid-body",
         "POST /common/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{\"con", true,
         ""},
        {"body over the limit",
         "POST /common/feedback HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" +
             std::string(70000, 'x'),
         false, "HTTP/1.1 413"},
        {"silent past the read time-out", "GET /common/prompt HTTP/1.1\r\nHost: x\r\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reply = RawExchange(server.port(), c.bytes, c.closeAfterSending);
        if (c.replyStartsWith.empty()) {
            EXPECT_EQ(reply, "");
        } else {
            EXPECT_EQ(reply.substr(0, c.replyStartsWith.size()), c.replyStartsWith);
        }
        EXPECT_EQ(Send("GET", ok).status, 200);
    }
    // Both the cut and the oversized request went to this path and neither is in the list: a
    // request whose body did not arrive whole is not recorded.
    EXPECT_TRUE(server.Requests("/common/feedback").empty());
}

// A gzip body that unpacks past the limit, and a record over the stored-record limit: a 413, nothing
// stored, and the server answers the next request as before.
TEST(GameServerBadInputTest, OversizedUnpackedBodiesAndRecordsGetA413AndNothingIsStored) {
    GameServerOptions options;
    // Applies to the size after unpacking. The 64 << 20 spaces of the first case are 64 MiB, 256
    // times this limit, though they travel as a far smaller gzip body.
    options.unpackedBodyLimit = 256 * 1024;
    GameServer server(options);
    server.Start();
    const std::string base = "http://" + server.endpoint();
    const std::vector<std::string> gzipJson = {"Content-Encoding: gzip",
                                               "Content-Type: application/json;charset=utf-8"};
    const std::vector<std::string> json = {"Content-Type: application/json"};
    // The padding goes into the second record alone. With 256 * 1024 bytes it fills the unpacked
    // limit by itself, and the JSON around it takes the batch past; with 1000 bytes the batch is
    // within both limits.
    auto logBatch = [](std::size_t extraBytes) {
        Json body;
        body["data"] = Json::array({{{"log_id", "small"}, {"label", "app"}, {"event", "start"}},
                                    {{"log_id", "big"},
                                     {"label", "app"},
                                     {"event", "start"},
                                     {"extra", std::string(extraBytes, 'e')}}});
        body["header"] = {{"ts", 1}};
        return body.dump();
    };
    // One byte over is enough: the fields around the padding only add to the record's size.
    const std::size_t overRecord = PomvexServer::ApiRoutes::kRecordLimit + 1;
    struct Case {
        const char* name;
        std::string path, body;
        std::vector<std::string> headers;
        long status;
    };
    const Case cases[] = {
        {"a gzip bomb", "/service/log/event", Gzip(std::string(64 << 20, ' ')), gzipJson, 413},
        {"a batch unpacking just past the limit", "/service/log/event",
         Gzip(logBatch(256 * 1024)), gzipJson, 413},
        {"a batch with one record over the record limit", "/service/log/event",
         Gzip(logBatch(overRecord)), gzipJson, 413},
        {"feedback over the record limit", "/common/feedback",
         Json{{"content", std::string(overRecord, 'c')}, {"client_id", "c1"}}.dump(), json, 413},
        {"a batch within both limits", "/service/log/event", Gzip(logBatch(1000)), gzipJson, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send("POST", base + c.path, c.body, c.headers).status, c.status);
        EXPECT_EQ(Send("GET", base + "/common/init/config").status, 200);
    }
    std::vector<std::string> stored;
    for (const auto& log : server.store().Logs()) stored.push_back(log.logId);
    EXPECT_EQ(stored, (std::vector<std::string>{"small", "big"})) << "only the last batch";
    EXPECT_TRUE(server.store().Feedback().empty());
}

TEST(GameServerBadInputTest, AStalledConnectionDoesNotHoldUpOthers) {
    GameServer server({});
    server.Start();
    server.Script("/common/prompt", ScriptedReply::Stall());
    const std::string base = "http://" + server.endpoint();
    Reply stalled;
    // Send does not return while the reply is stalled, so it needs a thread of its own.
    std::thread waiting([&] { stalled = Send("GET", base + "/common/prompt"); });
    // Makes sure that the stalled request has reached the server before the second one is sent;
    // otherwise the second could be answered first and prove nothing.
    ASSERT_TRUE(server.WaitForRequests("/common/prompt", 1, 2s));
    EXPECT_EQ(Send("GET", base + "/common/init/config").status, 200);
    server.Stop(); // closes the stalled connection too
    // The thread writes the reply, so it may be read only after the join.
    waiting.join();
    EXPECT_TRUE(stalled.failed);
}

TEST(GameServerExecutableTest, PrintsItsAddressServesAndStopsOnSigterm) {
    auto folder = TempFolder("exe");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child puts the pipe in place of its standard output and becomes the server. If that
    // fails it leaves through _exit, so that the copy of the test process does not go on with the
    // tests or run their clean-up.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execl(POMVEX_SERVER_EXECUTABLE, POMVEX_SERVER_EXECUTABLE, "--port", "0", "--data-dir",
                folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own writing end, so a child that ends without printing gives fgets
    // an end of file and not an endless wait.
    FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    // Reading the line is also the wait for the server: the request below follows at once, so the
    // address has to be printed only when connections can be made.
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    std::string text = line;
    size_t at = text.find("127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << text;
    // The child was started with port 0, so the printed address is the only way to learn the port.
    // It runs up to the next space or line end.
    std::string endpoint = text.substr(at, text.find_first_of(" \n", at) - at);
    EXPECT_EQ(Send("GET", "http://" + endpoint + "/common/init/config").status, 200);

    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A process killed by the signal's default action would not count as exited. Together with the
    // code 0 this shows that the server handled SIGTERM and ended by itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(lines);
    EXPECT_TRUE(std::filesystem::exists(folder / "pomvex-server.sqlite"));
    std::filesystem::remove_all(folder);
}

} // namespace
