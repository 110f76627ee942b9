// WebRequest against the local game server over real loopback HTTP.
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestException.h"
#include "engine/net/WebRequestService.h"
#include "server/GameServer.h"
#include "tests/support/NetworkPump.h"

using namespace Engine;
using PomvexServer::GameServer;
using PomvexServer::ScriptedReply;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A second loopback listener, added before Start, gives the connect-to test an address
        // that differs from the one in the URL.
        server_.AddListener("127.0.0.2");
        server_.Start();
        // Read after Start; the endpoint is host and port without a scheme, so the scheme is put
        // in front here.
        base_ = "http://" + server_.endpoint();
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-webrequest-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs frames until the server has received `count` requests to the path.
    void PumpUntilReceived(const std::string& path, std::size_t count) {
        // The count covers what the server has recorded for the path since the last ClearRequests,
        // so earlier requests of the same test are part of it.
        ASSERT_TRUE(TestSupport::PumpUntil(runtime_,
                                           [&] { return server_.Requests(path).size() >= count; }));
    }

    // Sends and runs frames until the request has ended and its completion has run.
    void SendAndWait(const std::shared_ptr<WebRequest>& request, double seconds = 5) {
        bool completed = false;
        // Registered before Send so that the flag is in place whenever the end is delivered.
        request->OnCompleted([&](WebRequest&) { completed = true; });
        request->Send();
        ASSERT_TRUE(TestSupport::PumpUntil(
            runtime_, [&] { return completed; }, seconds));
    }

    // Declared before the server, so it is destroyed after it.
    Runtime runtime_;
    GameServer server_{{}};
    std::string base_;
    std::filesystem::path folder_;
};

TEST_F(WebRequestTest, GetSendsHeadersAndReadsStatusHeadersAndBody) {
    auto request = WebRequest::Get(base_ + "/common/prompt?a=1&b=x+y");
    request->SetRequestHeader("X-Trace", "first");
    request->SetRequestHeader("x-trace", "second"); // same name, any case: replaced
    request->SetTimeout(5);
    SendAndWait(request);

    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    // Nothing was scripted for this path, so this is the server's standard reply.
    EXPECT_EQ(request->downloadText(), R"({"status":1,"data":{"id":""}})");
    EXPECT_EQ(request->GetResponseHeader("content-type"), "application/json");
    EXPECT_EQ(request->downloadProgress(), 1.0);

    // The server files requests under the path without its query; the target checked below still
    // carries the query, with its plus sign unchanged.
    auto seen = server_.Requests("/common/prompt");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/common/prompt?a=1&b=x+y");
    EXPECT_EQ(seen[0].Header("X-Trace"), "second");
    // A request without a body names no content type.
    EXPECT_FALSE(seen[0].Header("Content-Type"));
}

TEST_F(WebRequestTest, PostSendsTheRawBodyWithItsTypeAndNoContinueRoundTrip) {
    // Large enough that a transport would otherwise ask "Expect: 100-continue".
    std::string body = R"({"content":")" + std::string(5000, 'x') + R"(","client_id":"ab"})";
    // The body is 5031 bytes: 12 before the run of x, 5000 in it and 19 after.
    auto request = WebRequest::Post(base_ + "/common/feedback", body, "application/json");
    SendAndWait(request);

    EXPECT_EQ(request->result(), WebRequestResult::Success);
    auto seen = server_.Requests("/common/feedback");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    // Without this header the client does not ask for an interim reply before it sends the body.
    EXPECT_FALSE(seen[0].Header("Expect"));
    // The count is of body bytes alone; the headers are not in it.
    EXPECT_EQ(request->uploadedBytes(), body.size());
}

// Each way a reply can go wrong ends the request in a failure within its time-out, never a hang.
// Only the stall waits for its time-out, so only it has a short one; every other fault ends as
// itself long before its roomy time-out, however slowly a loaded machine carries the reply.
TEST_F(WebRequestTest, FaultyRepliesEndInTheirResult) {
    // The status is 0 where no HTTP status was read. The time-out defaults to 20 seconds, so a
    // case names one only when it has to run into it.
    struct Case {
        const char* name;
        ScriptedReply reply;
        WebRequestResult result;
        long status;
        double timeoutSeconds = 20;
    };
    // The result and the status are independent: a reply cut mid-body has already delivered its
    // 200 and still ends as a connection error. An empty body is no fault, so that case succeeds.
    const Case cases[] = {
        {"HTTP 500", ScriptedReply::ServerError(), WebRequestResult::ProtocolError, 500},
        {"stall past the time-out", ScriptedReply::Stall(), WebRequestResult::ConnectionError, 0,
         0.5},
        {"closed without a word", ScriptedReply::CloseOnly(), WebRequestResult::ConnectionError, 0},
        {"cut mid-body", ScriptedReply::CutBody(), WebRequestResult::ConnectionError, 200},
        {"not HTTP", ScriptedReply::Raw(std::string(4096, '\x07')),
         WebRequestResult::ConnectionError, 0},
        {"empty body", ScriptedReply::Empty(), WebRequestResult::Success, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script serves one request here, so each round sets its own just before sending.
        server_.Script("/common/init/config", c.reply);
        auto request = WebRequest::Get(base_ + "/common/init/config");
        request->SetTimeout(c.timeoutSeconds);
        auto started = std::chrono::steady_clock::now();
        // The pump waits longer than the longest time-out, 30 seconds against 20, so the request's
        // own time-out would end it before the pump gives up.
        SendAndWait(request, 30);
        EXPECT_EQ(request->result(), c.result);
        EXPECT_EQ(request->responseCode(), c.status);
        // Ten seconds lies below the roomy 20 second time-out, so a fault noticed only through
        // that time-out fails here, while the stall at 0.5 seconds passes.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        if (c.result != WebRequestResult::Success) {
            EXPECT_NE(request->error(), "");
        }
    }
    // The loop asks only for some error text; this second stall pins the exact words of a
    // time-out.
    auto stalled = WebRequest::Get(base_ + "/common/init/config");
    server_.Script("/common/init/config", ScriptedReply::Stall());
    stalled->SetTimeout(0.3);
    SendAndWait(stalled);
    EXPECT_EQ(stalled->error(), "Request timeout");
}

TEST_F(WebRequestTest, TenMegabytesOfNoiseArriveWholeWithProgress) {
    // This is 10485760 bytes. No body limit is set on the request, so the default for bodies in
    // memory has to admit at least that many.
    const std::size_t size = 10 * 1024 * 1024;
    server_.Script("/common/prompt", ScriptedReply::Garbage(size));
    auto request = WebRequest::Get(base_ + "/common/prompt");
    int reports = 0;
    // The number of reports depends on how the bytes arrive, so the test asks for at least one and
    // not for an exact count.
    request->OnProgress([&](WebRequest&) { ++reports; });
    request->SetTimeout(10);
    SendAndWait(request, 15);
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    // Sizes are compared, not contents, so this shows that no byte was lost or added.
    EXPECT_EQ(request->downloadText().size(), size);
    EXPECT_EQ(request->downloadedBytes(), size);
    EXPECT_GT(reports, 0);
}

// Plain http reaches this machine only; a URL without a scheme goes over https.
TEST_F(WebRequestTest, TransportRulesRefuseWhatWouldLeaveTheMachineInTheClear) {
    // An empty connectTo leaves the connection to the URL's own host, as the first case shows by
    // succeeding.
    struct Case {
        std::string url;
        std::string connectTo;
        bool reachesServer;
        std::string error; // empty: any
    };
    const std::string port = std::to_string(server_.port());
    const Case cases[] = {
        {base_ + "/common/prompt", "", true, ""},
        {"http://localhost:" + port + "/common/prompt", "", true, ""},
        {"http://example.com/common/prompt", "", false,
         "Insecure connection not allowed: http only reaches loopback addresses"},
        {"http://10.0.0.1:" + port + "/common/prompt", "", false,
         "Insecure connection not allowed: http only reaches loopback addresses"},
        {base_ + "/common/prompt", "10.0.0.1:" + port, false,
         "Insecure connection not allowed: http only reaches loopback addresses"},
        {base_ + "/common/prompt", "example.com:80", false, "Invalid connect-to address"},
        {"ftp://127.0.0.1:" + port + "/x", "", false, "Unsupported protocol"},
        // https to a plain-http server: the TLS handshake fails, nothing is sent in the clear.
        {server_.endpoint() + "/common/prompt", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " via " + c.connectTo);
        // Cleared for each case, so the check for an empty list below is not upset by a request
        // that an earlier case got through.
        server_.ClearRequests();
        auto request = WebRequest::Get(c.url);
        request->SetConnectTo(c.connectTo);
        request->SetTimeout(2);
        SendAndWait(request);
        // Compares two booleans, so a case that should be refused fails the test if it succeeds,
        // and the other way round.
        EXPECT_EQ(request->result() == WebRequestResult::Success, c.reachesServer);
        if (!c.error.empty()) {
            EXPECT_EQ(request->error(), c.error);
        }
        if (!c.reachesServer) {
            // An error alone would not prove the rule; the server must also have recorded no
            // request for the path.
            EXPECT_TRUE(server_.Requests("/common/prompt").empty());
        }
    }
}

TEST_F(WebRequestTest, SendPutsTheRequestOnTheWireAtOnceButItEndsOnlyInANetworkPhase) {
    // This one is the first request recorded for the path, which is why the wait below asks for
    // two.
    SendAndWait(WebRequest::Get(base_ + "/common/init/config")); // the connection is open

    auto request = WebRequest::Get(base_ + "/common/init/config");
    int completions = 0;
    request->OnCompleted([&](WebRequest&) { ++completions; });
    request->Send();
    // No frame has run: the request left inside Send.
    ASSERT_TRUE(server_.WaitForRequests("/common/init/config", 2, 5s));
    // Whether or not the reply has arrived by now, the request may not be done, because no frame
    // has run since Send.
    EXPECT_FALSE(request->isDone());

    // A file is read whole inside Send, yet the request ends in the next frame, not before.
    const auto file = folder_ / "local.json";
    std::ofstream(file) << "{}";
    auto local = WebRequest::Get("file://" + file.string());
    local->SetFileRoot(folder_);
    bool localCompleted = false;
    local->OnCompleted([&](WebRequest&) { localCompleted = true; });
    local->Send();
    EXPECT_FALSE(local->isDone());
    // One frame is enough for the file. The HTTP request may end in this same frame or a later
    // one, so its completion is awaited separately below.
    runtime_.RunFrames(1);
    EXPECT_TRUE(local->isDone());
    EXPECT_TRUE(localCompleted);
    EXPECT_EQ(local->downloadText(), "{}");

    ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] { return completions > 0; }));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    // Further frames would bring out a completion delivered a second time.
    runtime_.RunFrames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, ACompletionThatThrowsIsReportedAndEveryOtherCompletionStillRuns) {
    std::vector<std::string> reported;
    // The sink gets an exception pointer, so the message can be read only by rethrowing and
    // catching it.
    runtime_.SetErrorSink([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    const auto file = folder_ / "both.json";
    std::ofstream(file) << "{}";
    // Two requests that end in the same delivery; the first one's first completion throws.
    auto first = WebRequest::Get("file://" + file.string());
    auto second = WebRequest::Get("file://" + file.string());
    int ran = 0;
    first->OnCompleted([](WebRequest&) { throw std::runtime_error("completion failed"); });
    first->OnCompleted([&](WebRequest&) { ++ran; });
    second->OnCompleted([&](WebRequest&) { ++ran; });
    // Both are sent before a frame runs, which puts their ends into the same delivery.
    for (auto& request : {first, second}) {
        request->SetFileRoot(folder_);
        request->Send();
    }
    runtime_.RunFrames(1);
    // The two are the first request's second completion and the second request's only one, so a
    // throw stops neither the rest of its own list nor the next request.
    EXPECT_EQ(ran, 2);
    // Comparing the whole list also shows that the error was reported exactly once.
    EXPECT_EQ(reported, std::vector<std::string>{"completion failed"});
}

TEST_F(WebRequestTest, FileUrlsReadOnlyRegularFilesInsideTheRequestsFolder) {
    const auto cache = folder_ / "cache";
    std::filesystem::create_directories(cache / "sub");
    // The explicit length keeps the zero byte in the middle: 6 letters, the zero and 5 letters
    // make 12. Without it the string would end after "cached".
    const std::string bytes("cached\0bytes", 12);
    std::ofstream(cache / "sub" / "cached.bin", std::ios::binary) << bytes;
    std::ofstream(folder_ / "outside.bin") << "outside";
    // The link's own path lies inside the cache folder but its target does not, so a check of the
    // path's text alone would let it through.
    std::filesystem::create_symlink(folder_ / "outside.bin", cache / "link.bin");
    ASSERT_EQ(::mkfifo((cache / "pipe").c_str(), 0600), 0); // opening it would block for ever
    // The root is the folder handed to the request; an empty one means that none is set. The
    // device case uses /dev as its root, so the file is inside its folder and is refused for not
    // being a regular file.
    const struct {
        const char* name;
        std::string url;
        std::filesystem::path root;
        bool read;
    } cases[] = {
        {"a file inside", "file://" + (cache / "sub" / "cached.bin").string(), cache, true},
        {"through ..", "file://" + (cache / "sub" / ".." / "sub" / "cached.bin").string(), cache,
         true},
        {"no folder named", "file://" + (cache / "sub" / "cached.bin").string(), {}, false},
        {"missing", "file://" + (cache / "absent.bin").string(), cache, false},
        {"outside", "file://" + (folder_ / "outside.bin").string(), cache, false},
        {"out through ..", "file://" + (cache / ".." / "outside.bin").string(), cache, false},
        {"a link out", "file://" + (cache / "link.bin").string(), cache, false},
        {"a pipe", "file://" + (cache / "pipe").string(), cache, false},
        {"a device", "file:///dev/zero", "/dev", false},
        {"a folder", "file://" + (cache / "sub").string(), cache, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url);
        // Left out for the case without a folder, which shows that a request reads no local file
        // by default.
        if (!c.root.empty()) request->SetFileRoot(c.root);
        SendAndWait(request);
        if (c.read) {
            EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
            // Compares all 12 bytes, so text cut at the embedded zero would fail.
            EXPECT_EQ(request->downloadText(), bytes);
        } else {
            // A refused file ends like a failed connection, through the normal completion, with an
            // error text and no content.
            EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
            EXPECT_NE(request->error(), "");
            EXPECT_EQ(request->downloadText(), "");
        }
    }
}

TEST_F(WebRequestTest, ConnectToPinsTheAddressAndKeepsTheUrlsHost) {
    // Index 1 is the listener added in SetUp, after the server's first one at index 0.
    const std::string second = server_.endpoints().at(1); // 127.0.0.2:PORT2
    auto request = WebRequest::Get(base_ + "/common/init/config");
    request->SetConnectTo(second);
    SendAndWait(request);
    ASSERT_EQ(request->result(), WebRequestResult::Success);
    auto seen = server_.Requests("/common/init/config");
    ASSERT_EQ(seen.size(), 1u);
    // The recorded listener tells which address took the connection; the Host header below still
    // names the first endpoint, taken from the URL.
    EXPECT_EQ(seen[0].listener, second);
    EXPECT_EQ(seen[0].Header("Host"), server_.endpoint());
}

TEST_F(WebRequestTest, FileDownloadReplacesTheFileOnlyOnSuccess) {
    const auto file = folder_ / "reply.json";
    // While a download runs, its bytes belong in a file beside the target, named like it with
    // ".download" added.
    const auto partial = folder_ / "reply.json.download";
    { std::ofstream(file) << "old"; }

    // An HTTP error reply has a body too; it must not end up in the target.
    server_.Script("/common/prompt", ScriptedReply::ServerError());
    auto failed = WebRequest::Get(base_ + "/common/prompt");
    failed->SetDownloadFile(file);
    SendAndWait(failed);
    EXPECT_EQ(failed->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_FALSE(std::filesystem::exists(partial));

    server_.Script("/common/prompt", ScriptedReply::Stall());
    auto aborted = WebRequest::Get(base_ + "/common/prompt");
    aborted->SetDownloadFile(file);
    aborted->Send();
    // Two, because the failed request above was already recorded for this path.
    PumpUntilReceived("/common/prompt", 2);
    // The partial file is there although the stalled server has sent no reply yet.
    EXPECT_TRUE(std::filesystem::exists(partial));
    aborted->Abort();
    // Abort removes the partial file before it returns; no frame has run in between.
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_EQ(ReadFile(file), "old");

    // Both scripts are used up, so this request gets the standard reply and may replace the old
    // content.
    auto fetched = WebRequest::Get(base_ + "/common/prompt");
    fetched->SetDownloadFile(file);
    SendAndWait(fetched);
    EXPECT_EQ(fetched->result(), WebRequestResult::Success);
    EXPECT_EQ(ReadFile(file), R"({"status":1,"data":{"id":""}})");
    // A body that goes to a file is not kept in memory as well.
    EXPECT_EQ(fetched->downloadText(), "");
    EXPECT_FALSE(std::filesystem::exists(partial));

    // The folder of the target does not exist, so the failure is in storing the reply and is
    // reported as a data error, not a connection error.
    auto unwritable = WebRequest::Get(base_ + "/common/prompt");
    unwritable->SetDownloadFile(folder_ / "missing-folder" / "reply.json");
    SendAndWait(unwritable);
    EXPECT_EQ(unwritable->result(), WebRequestResult::DataProcessingError);
}

TEST_F(WebRequestTest, AbortEndsTheRequestOnceInTheNextNetworkPhase) {
    server_.Script("/common/prompt", ScriptedReply::Stall());
    auto request = WebRequest::Get(base_ + "/common/prompt");
    int completions = 0;
    request->OnCompleted([&](WebRequest&) { ++completions; });
    request->Send();
    // Waits until the server holds the request, so that Abort meets a transfer under way.
    PumpUntilReceived("/common/prompt", 1);
    request->Abort();
    // The second call has to change nothing; the count of one completion below covers it.
    request->Abort();
    // The state changes inside Abort, while the completion waits for the next frame, so for a
    // while a request is done before its callbacks have run.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isAborted());
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(completions, 0); // not from inside Abort
    runtime_.RunFrames(1);
    EXPECT_EQ(completions, 1);
    runtime_.RunFrames(3);
    EXPECT_EQ(completions, 1);

    // A completion added after the end still runs, at the next frame.
    bool late = false;
    request->OnCompleted([&](WebRequest&) { late = true; });
    // Adding a completion to an ended request does not call it on the spot, so a caller need not
    // expect it to run inside OnCompleted.
    EXPECT_FALSE(late);
    runtime_.RunFrames(1);
    EXPECT_TRUE(late);
}

// Turns the three ways an awaited request can end into text the test can poll for. The request is
// taken by value, so the coroutine keeps it alive; the outcome is a reference, so the caller's
// string has to outlive the coroutine.
Task<void> Fetch(std::shared_ptr<WebRequest> request, CancellationToken token,
                 std::string& outcome) {
    try {
        co_await request->SendAsync(token);
        outcome = "ok " + std::to_string(request->responseCode());
    } catch (const WebRequestException& e) {
        outcome = "failed " + std::to_string(e.responseCode()) + " " + e.error();
    } catch (const OperationCanceledException&) {
        outcome = "cancelled";
    }
}

TEST_F(WebRequestTest, SendAsyncReturnsRaisesOrCancels) {
    // A case without a reply scripts nothing and gets the standard one.
    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply;
        bool cancel;
        std::string outcome;
    };
    // The failure text is built from the status and the error: "failed ", 500, a space, then the
    // status line that the request reports as its error.
    const Case cases[] = {
        {"success", std::nullopt, false, "ok 200"},
        {"HTTP 500", ScriptedReply::ServerError(), false,
         "failed 500 HTTP/1.1 500 Internal Server Error"},
        {"cancelled while stalled", ScriptedReply::Stall(), true, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) server_.Script("/common/init/config", *c.reply);
        CancellationTokenSource source;
        std::string outcome;
        auto request = WebRequest::Get(base_ + "/common/init/config");
        Fetch(request, source.Token(), outcome).Forget();
        if (c.cancel) {
            // Cancelling only after the server has the request makes this a cancel in
            // mid-transfer, not one before the send.
            PumpUntilReceived("/common/init/config", 1);
            source.Cancel();
            // Cancelling the token aborts the request at once, before another frame runs.
            EXPECT_TRUE(request->isAborted());
        }
        // The outcome is written when the coroutine resumes, so a non-empty string means that it
        // has ended.
        ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] { return !outcome.empty(); }));
        EXPECT_EQ(outcome, c.outcome);
        // Without this, the requests of earlier cases would satisfy the wait for one received
        // request, and the cancel could come too early.
        server_.ClearRequests();
    }
}

// This test does without the fixture because the runtime has to end inside the test body, while
// the server and the request live on.
TEST(WebRequestShutdownTest, RequestsInFlightWhenTheRuntimeEndsAreDroppedQuietly) {
    GameServer server({});
    server.Start();
    server.Script("/common/prompt", ScriptedReply::Stall(), -1);
    auto file = std::filesystem::temp_directory_path() /
                ("pomvex-shutdown-" + std::to_string(::getpid()) + ".json");
    // Declared outside the inner block so that its state can still be read once the runtime is
    // gone.
    std::shared_ptr<WebRequest> request;
    bool completed = false;
    {
        Runtime runtime;
        request = WebRequest::Get("http://" + server.endpoint() + "/common/prompt");
        request->SetDownloadFile(file);
        request->OnCompleted([&](WebRequest&) { completed = true; });
        request->Send();
        // Leaving the block before the request had reached the server would not test a transfer in
        // flight.
        ASSERT_TRUE(TestSupport::PumpUntil(
            runtime, [&] { return !server.Requests("/common/prompt").empty(); }));
    }
    // The end of the runtime is not an end of the request: no completion runs and it does not
    // count as done, yet its partial file is removed.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".download"));
    EXPECT_FALSE(request->isDone());
}

} // namespace

// A field sent on several lines reads as their values joined with ", " (HTTP's rule), except
// "Set-Cookie", whose values hold commas: its first line is its value.
TEST_F(WebRequestTest, RepeatedReplyHeaderLinesAreJoined) {
    // The Cache-Control lines differ in case and have other fields between them, so joining must
    // match names without regard to case and keep the order of arrival.
    server_.Script("/common/prompt",
                   ScriptedReply::Raw("HTTP/1.1 200 OK\r\n"
                                      "Cache-Control: max-age=600\r\n"
                                      "Set-Cookie: a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT\r\n"
                                      "X-Single: one\r\n"
                                      "cache-control: no-store\r\n"
                                      "Set-Cookie: b=2\r\n"
                                      "Cache-Control: private\r\n"
                                      "Content-Length: 2\r\n"
                                      "Connection: close\r\n\r\n{}"));
    auto request = WebRequest::Get(base_ + "/common/prompt");
    SendAndWait(request);
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    // An absent header reads as no value, which is distinct from a header with an empty one.
    const struct {
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"Cache-Control", "max-age=600, no-store, private"},
        {"CACHE-CONTROL", "max-age=600, no-store, private"},
        {"X-Single", "one"},
        {"Set-Cookie", "a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT"},
        {"X-Absent", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(request->GetResponseHeader(c.name), c.value) << c.name;
}
