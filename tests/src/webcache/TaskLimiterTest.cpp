/*
 * Drives the limiter that holds pushed tasks in a queue and starts them, up to a capacity, when
 * Update is called. A recording starter stands in for real work, so each test decides when a task
 * is done by calling the callback it was handed. Push and done only change the queue and the count
 * in flight; the next start waits for an Update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/webcache/TaskLimiter.h"

using namespace Brask::Tools::UWebCache;

namespace {

// A limiter whose starter records each start and keeps the done callback for the test to call.
struct RecordingLimiter {
    // Runs parallel to dones: the callback at an index ends the task at the same index.
    std::vector<std::shared_ptr<Task>> started;
    std::vector<TaskLimiter::TaskDone> dones;
    // The starter captures this, so the struct must stay where it was built; a copy's limiter
    // would record into the original.
    TaskLimiter limiter{[this](const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done) {
        started.push_back(task);
        dones.push_back(std::move(done));
    }};
};

// Each call makes a new object, so two sources with the same number are still different sources.
TaskSource Source(int n) { return std::make_shared<int>(n); }

TEST(TaskLimiterTest, CapacityBoundsTheTasksThatStart) {
    struct Case {
        int capacity;
        int pushed;
        std::size_t started;
    };
    // A capacity of zero or below starts nothing, and 11 tasks against 10 leave one waiting.
    const Case cases[] = {{0, 3, 0}, {-1, 3, 0}, {10, 11, 10}, {10, 4, 4}, {2, 5, 2}};
    for (const auto& c : cases) {
        RecordingLimiter r;
        EXPECT_EQ(r.limiter.Capacity(), 10);
        r.limiter.SetCapacity(c.capacity);
        for (int i = 0; i < c.pushed; ++i) r.limiter.Push(Source(i));
        EXPECT_TRUE(r.started.empty()) << "Push starts nothing";
        r.limiter.Update();
        // A second step with no task done must not start more than the capacity allows.
        r.limiter.Update();
        EXPECT_EQ(r.started.size(), c.started) << c.capacity << "/" << c.pushed;
    }
}

TEST(TaskLimiterTest, EleventhTaskStartsAfterADoneInPushOrder) {
    RecordingLimiter r;
    std::vector<std::shared_ptr<Task>> pushed;
    for (int i = 0; i < 11; ++i) pushed.push_back(r.limiter.Push(Source(i)));
    r.limiter.Update();
    ASSERT_EQ(r.started.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.started[i], pushed[i]);

    // Ends a task from the middle, showing that any free place will do and tasks need not finish
    // in order.
    r.dones[3]();
    EXPECT_EQ(r.started.size(), 10u) << "the next task waits for the next step";
    r.limiter.Update();
    ASSERT_EQ(r.started.size(), 11u);
    EXPECT_EQ(r.started[10], pushed[10]);
}

TEST(TaskLimiterTest, TasksOfOneSourceEachHoldTheirOwnPlace) {
    RecordingLimiter r;
    r.limiter.SetCapacity(2);
    auto shared = Source(1);
    r.limiter.Push(shared);
    r.limiter.Push(shared);
    r.limiter.Push(Source(2));
    r.limiter.Update();
    r.limiter.Update();
    EXPECT_EQ(r.started.size(), 2u);
    EXPECT_EQ(r.limiter.WorkingCount(), 2u);

    // A second call of the same done frees nothing more.
    r.dones[0]();
    // Were the repeat counted, no task would be in flight and the next Update would start both
    // waiting tasks, making four starts. As it is, one place is free and only one starts.
    r.dones[0]();
    EXPECT_EQ(r.limiter.WorkingCount(), 1u);
    r.limiter.Push(Source(3));
    r.limiter.Update();
    EXPECT_EQ(r.started.size(), 3u);
    EXPECT_EQ(r.limiter.WorkingCount(), 2u);
}

TEST(TaskLimiterTest, RaisingCapacityStartsMoreAtTheNextStep) {
    RecordingLimiter r;
    r.limiter.SetCapacity(1);
    for (int i = 0; i < 3; ++i) r.limiter.Push(Source(i));
    r.limiter.Update();
    EXPECT_EQ(r.started.size(), 1u);
    r.limiter.SetCapacity(3);
    r.limiter.Update();
    EXPECT_EQ(r.started.size(), 3u);
    r.limiter.SetCapacity(1);
    // Leaves two tasks in flight against a capacity of 1, so the free place is not refilled.
    // Lowering the capacity does not stop tasks that are already running.
    r.dones[0]();
    r.limiter.Push(Source(9));
    r.limiter.Update();
    EXPECT_EQ(r.started.size(), 3u) << "lowered below the count in flight, nothing starts";
}

TEST(TaskLimiterTest, TaskCallbacksReachTheirSourceAndMayBeEmpty) {
    auto source = Source(5);
    // Stays at -1 if the callback is not called, and becomes -2 if it gets another source.
    float progress = -1;
    bool success = false;
    Task task(
        source, [&](const TaskSource& s, float p) { progress = s == source ? p : -2; },
        [&](const TaskSource& s, const TaskResult& result) {
            success = s == source && result.Success;
        });
    task.OnProgress(source, 0.5f);
    TaskResult result;
    result.Success = true;
    task.OnDone(source, result);
    EXPECT_FLOAT_EQ(progress, 0.5f);
    EXPECT_TRUE(success);

    // Calling an empty std::function throws, so the task has to check for one before it reports.
    Task empty(source, {}, {});
    empty.OnProgress(source, 1);
    empty.OnDone(source, result);

    TaskLimiter noStarter{{}};
    noStarter.Push(source);
    noStarter.Update();
    // The task takes a place even though no starter exists to run it or hand out a done callback.
    EXPECT_EQ(noStarter.WorkingCount(), 1u);
}

} // namespace
