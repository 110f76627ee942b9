/*
 * A single test drives a blocking queue from two threads: the main thread enqueues and clears
 * while a second thread dequeues, and joining that thread before reading its result makes the
 * final checks independent of timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "src/foundation/BlockingQueue.h"

namespace {

TEST(BlockingQueueTest, DequeueWaitsForAProducerAndWaitsAgainAfterClear) {
    Pelk::Utility::BlockingQueue<std::unique_ptr<int>> queue;
    queue.Enqueue(nullptr); // ignored
    EXPECT_EQ(queue.Count(), 0);
    std::atomic<int> got{0};
    std::thread consumer([&] {
        // The first value counts once and the second ten times, so taking 1 and then 2 gives 21,
        // while the reverse order would give 12.
        got = *queue.Dequeue();
        got = got + *queue.Dequeue() * 10;
    });
    queue.Enqueue(std::make_unique<int>(1));
    queue.Enqueue(std::make_unique<int>(2));
    consumer.join();
    EXPECT_EQ(got, 21);

    queue.Enqueue(std::make_unique<int>(3));
    queue.Clear();
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        got = *queue.Dequeue();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done); // cleared: nothing to take
    queue.Enqueue(std::make_unique<int>(4));
    waiter.join();
    EXPECT_EQ(got, 4);
}

} // namespace
