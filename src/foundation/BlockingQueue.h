#pragma once
// Pelk::Utility::BlockingQueue<T>: a queue for producers and consumers on different threads. Dequeue
// waits while the queue is empty. All four operations take the same lock; any thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace Pelk::Utility {

template <class T> class BlockingQueue {
public:
    // A null element (a null pointer, empty optional) is ignored.
    void Enqueue(T data) {
        if (IsNullElement(data)) return;
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(std::move(data));
            ++count;
        }
        available.notify_one();
    }

    // The oldest element, waiting until there is one.
    T Dequeue() {
        std::unique_lock<std::mutex> guard(lock);
        available.wait(guard, [this] { return count > 0; });
        --count;
        T data = std::move(queue.front());
        queue.pop_front();
        return data;
    }

    int64_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<int64_t>(queue.size());
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(lock);
        queue.clear();
        count = 0;
    }

private:
    static bool IsNullElement(const T& data) {
        if constexpr (requires { data == nullptr; })
            return data == nullptr;
        else if constexpr (requires { data.has_value(); })
            return !data.has_value();
        else
            return false;
    }

    std::mutex lock;
    std::condition_variable available;
    std::deque<T> queue;
    int64_t count = 0;
};

} // namespace Pelk::Utility
