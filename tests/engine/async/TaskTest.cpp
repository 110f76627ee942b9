#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

class TaskTest : public ::testing::Test {
protected:
    Runtime rt;
    static constexpr double kFrame = 0.1;
};

Task<double> WaitAndReport(double seconds, TimeKind kind) {
    co_await Delay(seconds, kind);
    co_return Now(kind);
}

TEST_F(TaskTest, GameDelaysStopWhileTimeScaleIsZeroButUnscaledOnesGoOn) {
    Task<double> game = WaitAndReport(0.5, TimeKind::Game);
    Task<double> unscaled = WaitAndReport(0.5, TimeKind::Unscaled);
    Task<double> real = WaitAndReport(0.5, TimeKind::Realtime);
    Time::SetTimeScale(0);
    rt.RunFor(1.0, kFrame);
    EXPECT_FALSE(game.IsCompleted());
    EXPECT_TRUE(unscaled.IsCompleted());
    EXPECT_TRUE(real.IsCompleted());
    EXPECT_NEAR(unscaled.Result(), 0.5, 1e-6);
    Time::SetTimeScale(1);
    rt.RunFor(0.55, kFrame);
    ASSERT_TRUE(game.IsCompleted());
    EXPECT_NEAR(game.Result(), 0.5, 1e-6);
}

TEST_F(TaskTest, FrameWaitsCountFrames) {
    std::vector<long> frames;
    [](std::vector<long>& out) -> Task<void> {
        out.push_back(Time::frameCount());
        co_await NextFrame();
        out.push_back(Time::frameCount());
        co_await DelayFrame(3);
        out.push_back(Time::frameCount());
    }(frames)
                                      .Forget();
    rt.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<long>{0, 1, 4}));
}

TEST_F(TaskTest, WaitUntilDoesNotSuspendWhenAlreadyTrue) {
    bool flag = true;
    Task<void> t = [](bool& f) -> Task<void> { co_await WaitUntil([&] { return f; }); }(flag);
    EXPECT_TRUE(t.IsCompleted());
    flag = false;
    Task<void> u = [](bool& f) -> Task<void> { co_await WaitUntil([&] { return f; }); }(flag);
    rt.RunFrames(2);
    EXPECT_FALSE(u.IsCompleted());
    flag = true;
    rt.RunFrames(1);
    EXPECT_TRUE(u.IsCompleted());
}

Task<int> Fails(double after) {
    co_await Delay(after);
    throw std::runtime_error("boom");
}

TEST_F(TaskTest, ExceptionTravelsThroughAwaitToTheCaller) {
    std::string caught;
    [](std::string& out) -> Task<void> {
        try {
            co_await Fails(0.2);
        } catch (const std::runtime_error& e) {
            out = e.what();
        }
    }(caught)
                                .Forget();
    rt.RunFor(0.3, kFrame);
    EXPECT_EQ(caught, "boom");
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndFailsOnTheFirstError) {
    Task<void> all = WhenAll(DelayAsync(0.2), DelayAsync(0.5));
    rt.RunFor(0.3, kFrame);
    EXPECT_FALSE(all.IsCompleted());
    rt.RunFor(0.3, kFrame);
    EXPECT_TRUE(all.IsCompleted());

    std::vector<Task<int>> values;
    values.push_back(FromResult(1));
    values.push_back([]() -> Task<int> {
        co_await Delay(0.1);
        co_return 2;
    }());
    Task<std::vector<int>> collected = WhenAll(std::move(values));
    rt.RunFor(0.2, kFrame);
    EXPECT_EQ(collected.Result(), (std::vector<int>{1, 2}));

    std::vector<Task<int>> failing;
    failing.push_back(Fails(0.1));
    failing.push_back([]() -> Task<int> {
        co_await Delay(10);
        co_return 0;
    }());
    Task<std::vector<int>> failed = WhenAll(std::move(failing));
    rt.RunFor(0.2, kFrame);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

TEST_F(TaskTest, WhenAnyGivesTheFirstAndTimeoutThrows) {
    std::vector<Task<void>> race;
    race.push_back([]() -> Task<void> { co_await Delay(0.5); }());
    race.push_back([]() -> Task<void> { co_await Delay(0.2); }());
    Task<int> first = WhenAny(std::move(race));
    rt.RunFor(0.3, kFrame);
    EXPECT_EQ(first.Result(), 1);

    Task<int> slow = Timeout(
        []() -> Task<int> {
            co_await Delay(5);
            co_return 1;
        }(),
        0.5);
    Task<int> quick = Timeout(
        []() -> Task<int> {
            co_await Delay(0.1);
            co_return 7;
        }(),
        0.5);
    rt.RunFor(0.6, kFrame);
    EXPECT_THROW(slow.Result(), TimeoutException);
    EXPECT_EQ(quick.Result(), 7);
}

TEST_F(TaskTest, DestroyingTheOwnerCancelsItsWaits) {
    class Owner : public MonoBehaviour {
    public:
        std::string* outcome = nullptr;
        void Start() override { Run().Forget(); }
        Task<void> Run() {
            std::string* out = outcome;
            try {
                co_await Delay(1.0, GetCancellationTokenOnDestroy(*this));
                *out = "resumed";
            } catch (const OperationCanceledException&) {
                *out = "cancelled";
            }
        }
    };
    std::string outcome = "waiting";
    GameObject& go = GameObject::Create("owner");
    go.AddComponent<Owner>().outcome = &outcome;
    rt.RunFor(0.3, kFrame);
    Destroy(go);
    rt.RunFrames(1, kFrame);
    EXPECT_EQ(outcome, "cancelled");
}

TEST_F(TaskTest, ForgottenErrorsGoToTheHook) {
    std::vector<std::string> reported;
    SetUnhandledTaskErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported.push_back(ex.what());
        }
    });
    Fails(0.1).Forget();
    []() -> Task<void> {
        throw std::logic_error("at once");
        co_return;
    }()
                .Forget();
    rt.RunFor(0.2, kFrame);
    SetUnhandledTaskErrorHandler(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"at once", "boom"}));
}

// Runs frames until done() holds, bounded by wall time: pool threads work in real time, and a fast
// build runs through any amount of manual-clock time before a worker has even started.
bool RunUntilWallTime(Runtime& rt, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        rt.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(TaskTest, ThreadPoolWorkResumesOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workerThread, resumedThread;
    Task<int> t = [](std::thread::id& worker, std::thread::id& resumed) -> Task<int> {
        int v = co_await RunOnThreadPool([&worker] {
            worker = std::this_thread::get_id();
            return 41;
        });
        resumed = std::this_thread::get_id();
        co_return v + 1;
    }(workerThread, resumedThread);
    ASSERT_TRUE(RunUntilWallTime(rt, [&] { return t.IsCompleted(); }));
    EXPECT_EQ(t.Result(), 42);
    EXPECT_NE(workerThread, mainThread);
    EXPECT_EQ(resumedThread, mainThread);

    Task<void> bad = RunOnThreadPool([] { throw std::runtime_error("worker failed"); });
    ASSERT_TRUE(RunUntilWallTime(rt, [&] { return bad.IsCompleted(); }));
    EXPECT_THROW(bad.Result(), std::runtime_error);
}

TEST(TaskShutdownTest, SuspendedTasksAreDestroyedNotResumedAtShutdown) {
    bool resumed = false;
    {
        Runtime rt;
        TaskCompletionSource<int> never;
        [](Task<int> t, bool& r) -> Task<void> {
            co_await t;
            r = true;
        }(never.GetTask(), resumed)
                                        .Forget();
        [](bool& r) -> Task<void> {
            co_await Delay(100);
            r = true;
        }(resumed)
                           .Forget();
        EXPECT_GE(LiveTaskFrames(), 2u);
    }
    EXPECT_FALSE(resumed);
    EXPECT_EQ(LiveTaskFrames(), 0u);
}

} // namespace
