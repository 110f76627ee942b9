// The body limit of a web request, against a raw HTTP server of the test's own over loopback whose
// bodies are announced, chunked or unannounced, of a given size or without end: a body past the
// limit ends the request with a clear error, and nothing of it is kept in memory or on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/support/NetworkPump.h"

using namespace Engine;

namespace {

// Requests go to a Python server script, or to a local file, for bodies on either side of a size
// limit, and the checks cover the result, the error text and what is left of the body. The fixture
// starts the server during construction, SetUp turns its port into a base URL and makes a scratch
// folder, and SendAndWait runs frames until the completion has fired. One test sets its own limit
// and repeats its cases in memory and to a file; the other relies on the built-in limits.
class WebRequestBodyLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The port stays 0 if the script did not start or printed no port; failing here skips the
        // test body.
        ASSERT_GT(server_.port(), 0);
        base_ = "http://127.0.0.1:" + std::to_string(server_.port());
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-bodylimit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The completion is registered before Send, and frames then run for up to 20 seconds until it
    // sets the flag.
    void SendAndWait(const std::shared_ptr<WebRequest>& request) {
        bool completed = false;
        request->OnCompleted([&](WebRequest&) { completed = true; });
        request->Send();
        ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] { return completed; }, 20));
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Runtime runtime_;
    // The constructor blocks until the script has printed its first line, so the port is known by
    // the time SetUp runs.
    TestSupport::PythonServer server_{std::string(POMVEX_SOURCE_DIR) +
                                      "/tests/engine/net/http_body_server.py"};
    std::string base_;
    std::filesystem::path folder_;
};

TEST_F(WebRequestBodyLimitTest, ABodyPastTheLimitFailsAndIsDroppedInMemoryAndOnDisk) {
    // The limit is inclusive: 100000 bytes fit and 100001 do not.
    constexpr std::uint64_t kLimit = 100000;
    const auto local = folder_ / "local.bin";
    std::ofstream(local, std::ios::binary) << std::string(kLimit + 1, 'f');
    const struct {
        std::string url;
        bool fits;
    } cases[] = {
        {base_ + "/announced/100000", true},
        {base_ + "/announced/100001", false},
        {base_ + "/chunked/100000", true},
        {base_ + "/chunked/100001", false},
        {base_ + "/chunked/endless", false},
        {base_ + "/unannounced/100000", true},
        {base_ + "/unannounced/endless", false},
        {"file://" + local.string(), false},
    };
    const auto file = folder_ / "reply.bin";
    for (bool toFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.url + (toFile ? " to a file" : " in memory"));
            // Written afresh for each case, because a fitting download replaces it; finding "old"
            // afterwards shows that a failed one left the target alone.
            std::ofstream(file, std::ios::binary) << "old";
            auto request = WebRequest::Get(c.url);
            request->SetMaxBodyBytes(kLimit);
            request->SetFileRoot(folder_);
            if (toFile) request->SetDownloadFile(file);
            SendAndWait(request);
            const std::string kept = toFile ? ReadFile(file) : request->downloadText();
            // The partial download must be gone after success and failure alike.
            EXPECT_FALSE(std::filesystem::exists(folder_ / "reply.bin.download"));
            if (c.fits) {
                EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
                EXPECT_EQ(kept.size(), kLimit);
                continue;
            }
            EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
            EXPECT_EQ(request->error(), "Reply body larger than 100000 bytes");
            EXPECT_EQ(kept, toFile ? "old" : "");
            EXPECT_EQ(request->downloadText(), "");
        }
    }
}

TEST_F(WebRequestBodyLimitTest, ARequestWithoutALimitOfItsOwnHasTheDefaultOfItsKind) {
    const struct {
        bool toFile;
        std::uint64_t limit;
    } cases[] = {{false, WebRequest::kDefaultMaxBodyBytes}, {true, WebRequest::kDefaultMaxFileBytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toFile ? "to a file" : "in memory");
        // One byte past the default is announced, while the expected error names the limit itself.
        auto request = WebRequest::Get(base_ + "/announced/" + std::to_string(c.limit + 1));
        if (c.toFile) request->SetDownloadFile(folder_ / "big.bin");
        SendAndWait(request);
        EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
        EXPECT_EQ(request->error(), "Reply body larger than " + std::to_string(c.limit) + " bytes");
    }
    // An endless body in memory ends at the default as well, without an announced length.
    auto endless = WebRequest::Get(base_ + "/chunked/endless");
    SendAndWait(endless);
    EXPECT_EQ(endless->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(endless->downloadText(), "");
    // The count stops at or below the limit although the stream has no end.
    EXPECT_LE(endless->downloadedBytes(), WebRequest::kDefaultMaxBodyBytes);
}

} // namespace
