// The stall limit of a web request, against a raw HTTP server of the test's own over loopback that
// hands out a file a few bytes at a time: a transfer that keeps moving runs past the limit's span,
// one that stops moving ends with a time-out about the limit after its last byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/net/PythonServer.h"
#include "tests/support/NetworkPump.h"

using namespace Engine;

namespace {

// 60 bytes, distinct, so a body put together wrongly shows.
std::string Body() {
    std::string body;
    for (int i = 0; i < 60; ++i) body += static_cast<char>('0' + i % 40);
    return body;
}

std::filesystem::path BodyFile() {
    const auto file = std::filesystem::temp_directory_path() /
                      ("pomvex-stall-body-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << Body();
    return file;
}

class WebRequestStallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server_.port(), 0);
        base_ = "http://127.0.0.1:" + std::to_string(server_.port());
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove(BodyFile(), ignored);
    }

    // Sends and waits; the seconds from the send to the completion.
    double SendAndWait(const std::shared_ptr<WebRequest>& request) {
        bool completed = false;
        request->OnCompleted([&](WebRequest&) { completed = true; });
        const auto start = std::chrono::steady_clock::now();
        request->Send();
        EXPECT_TRUE(TestSupport::PumpUntil(runtime_, [&] { return completed; }, 20));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Runtime runtime_;
    TestSupport::PythonServer server_{
        std::string(POMVEX_SOURCE_DIR) + "/tests/engine/net/trickle_server.py",
        {BodyFile().string()}};
    std::string base_;
};

TEST_F(WebRequestStallTest, ATransferThatKeepsMovingOutlivesTheStallLimitAndOneThatStopsEnds) {
    // Six bytes every 300 ms: three seconds for the whole body, never a second without a byte.
    auto moving = WebRequest::Get(base_ + "/trickle/300/6");
    moving->SetStallTimeout(1);
    const double movingTook = SendAndWait(moving);
    EXPECT_EQ(moving->result(), WebRequestResult::Success) << moving->error();
    EXPECT_EQ(moving->downloadText(), Body());
    EXPECT_GT(movingTook, 2.5);

    // Half the body in 100 ms steps, then nothing.
    auto stalled = WebRequest::Get(base_ + "/stall/100/10");
    stalled->SetStallTimeout(1);
    const double stalledTook = SendAndWait(stalled);
    EXPECT_EQ(stalled->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(stalled->error(), "Request timeout");
    EXPECT_GT(stalledTook, 1.0);
    EXPECT_LT(stalledTook, 4.0);
}

} // namespace
