/*
 * Starts coroutines, moves the clock forward by hand and checks which of them have finished, with
 * what result and on which thread. A coroutine runs at once up to its first real wait; after that,
 * frames of the Runtime carry it on. A test either keeps the Task and asks it for its result, or
 * calls Forget and watches a variable the coroutine writes. Coroutine lambdas take what they need
 * as parameters, because the lambda object is gone before the coroutine ends. The later tests
 * check that frames are freed, not resumed, when their owner or the Runtime goes.
 */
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

// Reads the clock inside the coroutine, so the result is the moment it resumed and not the moment
// the test looked.
Task<double> WaitAndReport(double seconds, TimeKind kind) {
    co_await Delay(seconds, kind);
    co_return Now(kind);
}

TEST_F(TaskTest, GameDelaysStopWhileTimeScaleIsZeroButUnscaledOnesGoOn) {
    Task<double> game = WaitAndReport(0.5, TimeKind::Game);
    Task<double> unscaled = WaitAndReport(0.5, TimeKind::Unscaled);
    Task<double> real = WaitAndReport(0.5, TimeKind::Realtime);
    Time::SetTimeScale(0);
    // One second passes for the two clocks that ignore the scale, and both waits end at 0.5. Game
    // time stands still, so that wait has made no progress.
    rt.RunFor(1.0, kFrame);
    EXPECT_FALSE(game.IsCompleted());
    EXPECT_TRUE(unscaled.IsCompleted());
    EXPECT_TRUE(real.IsCompleted());
    EXPECT_NEAR(unscaled.Result(), 0.5, 1e-6);
    Time::SetTimeScale(1);
    // Slightly more than the delay needs, so rounding in the sum of 0.1 steps cannot leave the
    // wait a frame short. The result must still be 0.5, since the stopped second does not count.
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
    // The first entry is written during the call, at frame 0. NextFrame resumes in frame 1 and
    // DelayFrame(3) in frame 1 + 3 = 4, so five frames are enough.
    rt.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<long>{0, 1, 4}));
}

TEST_F(TaskTest, WaitUntilDoesNotSuspendWhenAlreadyTrue) {
    bool flag = true;
    Task<void> t = [](bool& f) -> Task<void> { co_await WaitUntil([&] { return f; }); }(flag);
    // No frame has run yet: a condition that already holds lets the coroutine pass straight
    // through.
    EXPECT_TRUE(t.IsCompleted());
    flag = false;
    Task<void> u = [](bool& f) -> Task<void> { co_await WaitUntil([&] { return f; }); }(flag);
    rt.RunFrames(2);
    EXPECT_FALSE(u.IsCompleted());
    flag = true;
    rt.RunFrames(1);
    EXPECT_TRUE(u.IsCompleted());
}

// Never yields a value. The exception is kept in the task and thrown again where the task is
// awaited or its Result is read.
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
    // After 0.3 s the first delay is over and the second is not; after 0.6 s both are.
    Task<void> all = WhenAll(DelayAsync(0.2), DelayAsync(0.5));
    rt.RunFor(0.3, kFrame);
    EXPECT_FALSE(all.IsCompleted());
    rt.RunFor(0.3, kFrame);
    EXPECT_TRUE(all.IsCompleted());

    std::vector<Task<int>> values;
    // One task is finished before WhenAll sees it and the other is still waiting. The results come
    // in the order of the input, not of completion.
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
        // Ten seconds are far beyond the 0.2 s that run below, so the combined task can only have
        // failed by not waiting for this one.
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
    // The result is the index of the winner: the task at index 1 needs 0.2 s, the one at index 0
    // needs 0.5 s.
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
    // Runs past the 0.5 s limit of both. The 5 s task has timed out by then, while the one done
    // after 0.1 s keeps its value.
    rt.RunFor(0.6, kFrame);
    EXPECT_THROW(slow.Result(), TimeoutException);
    EXPECT_EQ(quick.Result(), 7);
}

// A free coroutine takes what it uses as parameters and binds to an object through its token.
Task<void> WaitForOneSecond(CancellationToken token, std::string* outcome) {
    try {
        // When the token is cancelled, the exception comes out of this wait, so the coroutine
        // still runs its catch block. The string behind outcome must outlive it.
        co_await Delay(1.0, token);
        *outcome = "resumed";
    } catch (const OperationCanceledException&) {
        *outcome = "cancelled";
    }
}

TEST_F(TaskTest, DestroyingTheOwnerCancelsItsWaits) {
    class Owner : public MonoBehaviour {
    public:
        std::string* outcome = nullptr;
        void Start() override {
            WaitForOneSecond(GetCancellationTokenOnDestroy(*this), outcome).Forget();
        }
    };
    std::string outcome = "waiting";
    GameObject& go = GameObject::Create("owner");
    go.AddComponent<Owner>().outcome = &outcome;
    // Gives Start a frame to run in and leaves the one-second wait unfinished when the owner is
    // destroyed.
    rt.RunFor(0.3, kFrame);
    Destroy(go);
    rt.RunFrames(1, kFrame);
    EXPECT_EQ(outcome, "cancelled");
}

// A component whose member coroutine waits in one of several ways, then touches the component.
class Sleeper : public MonoBehaviour {
public:
    enum class How { Delay, NextFrame, WaitUntilAMember, ATaskNobodyCompletes, DestroyingItself };
    bool flag = false;
    TaskCompletionSource<void> pending;
    int wakeUps = 0;

    // The coroutine uses this after its wait, so it must not be resumed once the component is
    // gone. No token is passed: the tie to the owner comes from being a member coroutine of a
    // component.
    Task<void> Sleep(How how, bool& resumed) {
        switch (how) {
            case How::Delay:
                co_await Delay(1.0);
                break;
            case How::NextFrame:
                co_await NextFrame();
                break;
            case How::WaitUntilAMember:
                co_await WaitUntil([this] { return flag; });
                break;
            case How::ATaskNobodyCompletes:
                co_await pending.GetTask();
                break;
            case How::DestroyingItself:
                // The wait after Destroy gives the coroutine a point at which it is suspended and
                // can be ended together with its owner.
                Destroy(gameObject());
                co_await NextFrame();
                break;
        }
        ++wakeUps; // reads freed memory if the frame outlived its owner
        resumed = true;
    }
};

// Turns the way the task ended into a string. It is a free function, so it outlives the component
// and can report the cancellation of a coroutine that was ended with it.
Task<std::string> AwaitOutcome(Task<void> task) {
    try {
        co_await task;
        co_return "completed";
    } catch (const OperationCanceledException&) {
        co_return "cancelled";
    }
}

TEST_F(TaskTest, AMemberCoroutineOfADestroyedOwnerIsEndedNotResumedAndItsAwaitersSeeCancellation) {
    using How = Sleeper::How;
    const struct {
        const char* name;
        How how;
        bool destroyOwner;
    } cases[] = {
        {"a delay", How::Delay, true},
        {"the next frame", How::NextFrame, true},
        {"a condition on the owner", How::WaitUntilAMember, true},
        {"a task that never completes", How::ATaskNobodyCompletes, true},
        {"its own destruction, then the next frame", How::DestroyingItself, false},
        {"a delay, owner alive", How::Delay, false},
        {"a task, owner alive", How::ATaskNobodyCompletes, false},
    };
    std::vector<std::string> reported;
    SetUnhandledTaskErrorHandler([&](std::exception_ptr) { reported.push_back("error"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a frame that is not freed is blamed on the case that left
        // it.
        const size_t framesBefore = LiveTaskFrames();
        GameObject& go = GameObject::Create("sleeper");
        Sleeper& sleeper = go.AddComponent<Sleeper>();
        bool resumed = false, forgottenResumed = false;
        // Two coroutines sleep on the same component, one awaited and one forgotten. In the case
        // that destroys itself, both ask for the destruction of the same object before a frame has
        // run.
        Task<std::string> awaiter = AwaitOutcome(sleeper.Sleep(c.how, resumed));
        sleeper.Sleep(c.how, forgottenResumed).Forget();
        const bool ownerGone = c.destroyOwner || c.how == How::DestroyingItself;
        if (c.destroyOwner) Destroy(go);
        if (!ownerGone) {
            // Meets both the condition and the task, whichever the case waits for; a delay ends by
            // time alone.
            sleeper.flag = true;
            sleeper.pending.TrySetResult();
        }
        // Longer than the one-second delay, so a coroutine that wrongly survived its owner would
        // have been resumed by now.
        rt.RunFor(1.5, kFrame);

        EXPECT_EQ(resumed, !ownerGone);
        EXPECT_EQ(forgottenResumed, !ownerGone);
        ASSERT_TRUE(awaiter.IsCompleted());
        EXPECT_EQ(awaiter.Result(), ownerGone ? "cancelled" : "completed");
        // The component may be read here only because its owner is alive. It is destroyed
        // afterwards so that the next case starts without it.
        if (!ownerGone) {
            EXPECT_EQ(sleeper.wakeUps, 2);
            Destroy(go);
            rt.RunFrames(1, kFrame);
        }
        // awaiter is still in scope here, so a finished coroutine must not keep its frame until
        // its Task goes.
        EXPECT_EQ(LiveTaskFrames(), framesBefore);
    }
    // The handler refers to the local vector and must be removed before that goes out of scope.
    SetUnhandledTaskErrorHandler(nullptr);
    EXPECT_TRUE(reported.empty()) << "a forgotten coroutine ended with its owner is no error";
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
    // Started first but reported second: its error comes after 0.1 s, while the next coroutine
    // throws before any frame has run.
    Fails(0.1).Forget();
    []() -> Task<void> {
        throw std::logic_error("at once");
        // Never reached, but it is what makes the lambda a coroutine. Without it the exception
        // would leave the call itself and never get to a task.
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
        // The function runs on a pool thread and writes the worker's id through a reference to a
        // local, which stays valid because the test waits for the task below.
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

    // The exception crosses from the pool thread in the task and is thrown when Result is called
    // on the main thread.
    Task<void> bad = RunOnThreadPool([] { throw std::runtime_error("worker failed"); });
    ASSERT_TRUE(RunUntilWallTime(rt, [&] { return bad.IsCompleted(); }));
    EXPECT_THROW(bad.Result(), std::runtime_error);
}

TEST(TaskShutdownTest, SuspendedTasksAreDestroyedNotResumedAtShutdown) {
    bool resumed = false;
    {
        // The Runtime lives in a block of its own: its end is the shutdown, and the checks after
        // the block see what is left.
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
        // Both coroutines are suspended here, one on a task that is never completed and one on a
        // delay of 100 s, so the zero after the block means they were freed.
        EXPECT_GE(LiveTaskFrames(), 2u);
    }
    EXPECT_FALSE(resumed);
    EXPECT_EQ(LiveTaskFrames(), 0u);
}

TEST(TaskShutdownTest, ATaskCompletedInOnDestroyAtShutdownResumesNoDestroyedFrame) {
    class Completer : public MonoBehaviour {
    public:
        TaskCompletionSource<void> done;
        // Completing the source would normally resume the coroutine waiting on it. Here it happens
        // while the Runtime is being torn down, when that coroutine's frame may already be gone.
        void OnDestroy() override { done.TrySetResult(); }
    };
    bool resumed = false;
    {
        Runtime rt;
        Completer& completer = GameObject::Create("completer").AddComponent<Completer>();
        [](Task<void> t, bool& r) -> Task<void> {
            co_await t;
            r = true;
        }(completer.done.GetTask(), resumed)
                                         .Forget();
        rt.RunFrames(1);
    }
    EXPECT_FALSE(resumed);
    EXPECT_EQ(LiveTaskFrames(), 0u);
}

} // namespace
