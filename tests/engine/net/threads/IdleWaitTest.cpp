// The runtime's idle wait ends when work is posted to the main thread from another thread, whether
// it blocks in the transfer service's poll or, without that service, on its own; and it still
// waits for a transfer in flight. Each wait is given far longer than the work takes, so a wait that
// is not woken shows as one that ran out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/async/ThreadPool.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"
#include "server/GameServer.h"
#include "tests/engine/net/threads/IdleWaitPump.h"

using namespace Engine;

using IdleWaitPump::WaitUntil;

class IdleWait : public ::testing::TestWithParam<bool> {};

TEST_P(IdleWait, WorkFromTheThreadPoolEndsTheWait) {
    Runtime runtime;
    if (GetParam()) WebRequestService::Current(); // the wait blocks in the transfer poll
    for (int round = 0; round < 20; ++round) {
        Task<int> sum = RunOnThreadPool([round] {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
            return round + 1;
        });
        ASSERT_TRUE(WaitUntil(runtime, [&] { return sum.IsCompleted(); })) << "round " << round;
        EXPECT_EQ(sum.Result(), round + 1);
    }
}

TEST_P(IdleWait, WorkPostedBeforeTheWaitEndsItAtOnce) {
    Runtime runtime;
    if (GetParam()) WebRequestService::Current();
    bool ran = false;
    std::thread poster([&] { runtime.Post([&] { ran = true; }); });
    poster.join();
    EXPECT_TRUE(WaitUntil(runtime, [&] { return ran; }));
}

TEST(IdleWaitForTransfers, AReplyAndItsParseOnThePoolEachEndTheWait) {
    PomvexServer::GameServer server{{}};
    server.Start();
    Runtime runtime;
    const std::string url = "http://" + server.endpoint() + "/common/init/config";
    for (int round = 0; round < 5; ++round) {
        auto request = WebRequest::Get(url);
        std::optional<Task<std::size_t>> parsed;
        request->OnCompleted([&](WebRequest& done) {
            parsed = RunOnThreadPool([text = done.downloadText()] { return text.size(); });
        });
        request->Send();
        ASSERT_TRUE(WaitUntil(runtime, [&] { return parsed && parsed->IsCompleted(); }))
            << "round " << round;
        EXPECT_EQ(request->result(), WebRequestResult::Success);
        EXPECT_EQ(parsed->Result(), request->downloadText().size());
        EXPECT_GT(parsed->Result(), 0u);
    }
}

TEST(IdleWaitForTransfers, ATransferThatEndsInsideSendDoesNotHoldTheWait) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("pomvex-idle-wait-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << "{}";
    Runtime runtime;
    for (int round = 0; round < 3; ++round) {
        auto request = WebRequest::Get("file://" + file.string());
        request->SetFileRoot(file.parent_path());
        bool completed = false;
        request->OnCompleted([&](WebRequest&) { completed = true; });
        request->Send(); // read whole here, taken off by the next frame
        ASSERT_TRUE(WaitUntil(runtime, [&] { return completed; })) << "round " << round;
        EXPECT_EQ(request->downloadText(), "{}");
    }
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTransfers, IdleWait, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "InTheTransferPoll" : "OnItsOwn";
                         });
