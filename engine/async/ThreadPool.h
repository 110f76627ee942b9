#pragma once
// Engine::ThreadPool: a few worker threads for work that must leave the main thread (parsing
// reply bodies, decrypting files). RunOnThreadPool runs a function there and resumes the awaiting
// task on the main thread with its result or its exception. One pool per runtime; the pool joins
// its workers when the runtime ends, and results that arrive after that are dropped.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
    // One worker thread and its own wake-up, so that a job wakes one chosen worker.
    struct Worker {
        std::condition_variable wake;
        bool woken = false; // under mutex_
        std::thread thread;
    };
    void WorkerLoop(Worker& self);

    Runtime& runtime_;
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    // Parked workers, the most recently parked last: a job wakes that one, whose cache and core
    // are still warm from its last job, so a lone job a frame does not wander between threads.
    std::vector<Worker*> idle_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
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
