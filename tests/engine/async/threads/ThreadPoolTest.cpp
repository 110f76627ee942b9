// The thread pool wakes a worker for every job that arrives while workers are parked, whatever
// order they parked in; jobs that arrive while every worker is busy, or from inside a job, still
// run; and a pool that ends waits for the job it is running.
#include "engine/async/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// Spins until the condition holds; false after kPatience.
bool Await(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(ThreadPoolTest, AsManyJobsAsWorkersRunSideBySide) {
    constexpr int kWorkers = 3;
    Runtime runtime;
    ThreadPool pool(runtime, kWorkers);
    // Each round's jobs wait for one another, so a worker left parked shows as a round that never
    // meets. Rounds of one and two jobs in between park the workers in changing orders.
    for (int round = 0; round < 30; ++round) {
        const int jobs = round % 3 == 2 ? kWorkers : round % 3 + 1;
        std::atomic<int> started{0}, met{0}, ended{0};
        for (int i = 0; i < jobs; ++i)
            pool.Submit([&, jobs] {
                ++started;
                if (Await([&] { return started.load() == jobs; })) ++met;
                ++ended;
            });
        ASSERT_TRUE(Await([&] { return ended.load() == jobs; })) << "round " << round;
        EXPECT_EQ(met.load(), jobs) << "round " << round;
    }
}

TEST(ThreadPoolTest, JobsQueuedBehindBusyWorkersOrFromAJobRunAndAnEndingPoolWaitsForItsJobs) {
    Runtime runtime;
    std::atomic<int> ran{0};
    std::atomic<bool> release{false};
    std::atomic<int> held{0}, finished{0};
    std::thread releaser;
    {
        ThreadPool pool(runtime, 2);
        for (int i = 0; i < 40; ++i)
            pool.Submit([&pool, &ran, i] {
                if (i % 2 == 0) pool.Submit([&ran] { ++ran; });
                ++ran;
            });
        ASSERT_TRUE(Await([&] { return ran.load() == 60; }));

        // One worker held while the other is parked: the pool ends while a job runs.
        pool.Submit([&] {
            ++held;
            Await([&] { return release.load(); });
            ++finished;
        });
        ASSERT_TRUE(Await([&] { return held.load() == 1; }));
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
    }
    EXPECT_EQ(finished.load(), 1);
    releaser.join();
    EXPECT_EQ(ran.load(), 60);
}

} // namespace
