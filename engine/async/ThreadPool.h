#pragma once
// Engine::ThreadPool: a few worker threads for work that must leave the main thread (parsing
// reply bodies, decrypting files). RunOnThreadPool runs a function there and resumes the awaiting
// task on the main thread with its result or its exception. One pool per runtime; the pool joins
// its workers when the runtime ends, and results that arrive after that are dropped.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/async/Task.h"
#include "engine/loop/Runtime.h"

namespace Engine {

class ThreadPool {
public:
    explicit ThreadPool(Runtime& runtime, unsigned threads = 0);
    ~ThreadPool();
    static ThreadPool& Current();
    // Thread-safe.
    void Submit(std::function<void()> job);
    Runtime& runtime() { return runtime_; }

private:
    void WorkerLoop();
    Runtime& runtime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

template <class F, class R = std::invoke_result_t<F>> Task<R> RunOnThreadPool(F fn) {
    TaskCompletionSource<R> tcs;
    ThreadPool& pool = ThreadPool::Current();
    Runtime* rt = &pool.runtime();
    pool.Submit([tcs, fn = std::move(fn), rt]() mutable {
        std::function<void()> finish;
        try {
            if constexpr (std::is_void_v<R>) {
                fn();
                finish = [tcs]() mutable { tcs.TrySetResult(); };
            } else {
                finish = [tcs, value = fn()]() mutable { tcs.TrySetResult(std::move(value)); };
            }
        } catch (...) {
            finish = [tcs, error = std::current_exception()]() mutable {
                tcs.TrySetException(error);
            };
        }
        rt->Post(std::move(finish));
    });
    return tcs.GetTask();
}

} // namespace Engine
