#include "engine/async/ThreadPool.h"

#include "engine/core/CallbackErrors.h"

namespace Engine {

ThreadPool::ThreadPool(Runtime& runtime, unsigned threads) : runtime_(runtime) {
    if (threads == 0) threads = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>());
    for (auto& worker : workers_)
        worker->thread = std::thread([this, self = worker.get()] { WorkerLoop(*self); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    for (auto& worker : workers_) worker->wake.notify_one();
    for (auto& worker : workers_) worker->thread.join();
}

ThreadPool& ThreadPool::Current() { return Runtime::Current().Service<ThreadPool>(); }

void ThreadPool::Submit(std::function<void()> job) {
    Worker* woken = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        if (!idle_.empty()) {
            woken = idle_.back();
            idle_.pop_back();
            woken->woken = true;
        }
    }
    // Outside the lock, so the worker does not wake only to wait for it. Workers are joined
    // before they go, so the one chosen is still there.
    if (woken) woken->wake.notify_one();
}

void ThreadPool::WorkerLoop(Worker& self) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (jobs_.empty()) {
            // A worker woken for a job that another took first simply parks again.
            self.woken = false;
            idle_.push_back(&self);
            self.wake.wait(lock, [&] { return self.woken || stopping_; });
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        RunContained(job);
        job = nullptr; // what the job holds goes before the lock is taken again
        lock.lock();
    }
}

} // namespace Engine
