#pragma once
// Engine::Scheduler: the waits of suspended tasks, resumed in the Tasks phase of the player loop.
// Awaitables: Delay (game, unscaled or real time), NextFrame, DelayFrame, WaitUntil.
// A wait whose token fires resumes with OperationCanceledException. A wait registered during a
// frame's Tasks phase is looked at from the next frame on. The wait of a frame whose owner was
// destroyed ends that frame (its condition is not looked at again, as it may read the owner).
// A WaitUntil condition that throws resumes its coroutine with that exception.
// Main thread only; one per runtime.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/loop/Runtime.h"

namespace Engine {

class Scheduler {
public:
    explicit Scheduler(Runtime& runtime);
    ~Scheduler();
    static Scheduler& Current();

    struct Wait {
        std::function<bool()> ready; // resume once true
        FrameRef frame;
        CancellationToken token;
        bool* cancelled = nullptr; // set before resuming a cancelled wait
        std::exception_ptr* failed = nullptr; // set before resuming a wait whose condition threw
    };
    void Add(Wait wait);
    // A frame whose owner was destroyed while it waited on something other than this scheduler:
    // ended at the start of the next Tasks phase, so that its awaiters see the cancellation.
    void EndOrphan(std::weak_ptr<detail::FrameLife> frame);
    // Resumes due waits; runs in the Tasks phase.
    void Tick();
    size_t PendingCount() const { return waits_.size(); }

private:
    static bool IsReady(Wait& wait);

    Runtime& runtime_;
    Runtime::HookId hook_;
    std::vector<Wait> waits_;
    std::vector<std::weak_ptr<detail::FrameLife>> orphans_;
};

// co_await Delay(seconds[, kind][, token]): resumes in the first frame whose clock has reached the due time.
struct DelayAwaiter {
    double seconds;
    TimeKind kind = TimeKind::Game;
    CancellationToken token;
    bool cancelled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {
        if (cancelled) throw OperationCanceledException();
    }
};
inline DelayAwaiter Delay(double seconds, TimeKind kind = TimeKind::Game,
                          CancellationToken token = {}) {
    return DelayAwaiter{seconds, kind, std::move(token)};
}
inline DelayAwaiter Delay(double seconds, CancellationToken token) {
    return DelayAwaiter{seconds, TimeKind::Game, std::move(token)};
}

// Delay as a task, for combinators (WhenAll, WhenAny).
Task<void> DelayAsync(double seconds, TimeKind kind = TimeKind::Game, CancellationToken token = {});

// co_await DelayFrame(n): resumes n frames later (NextFrame is n = 1).
struct FrameAwaiter {
    long frames;
    CancellationToken token;
    bool cancelled = false;
    bool await_ready() const noexcept { return frames <= 0 && !token.IsCancellationRequested(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {
        if (cancelled) throw OperationCanceledException();
    }
};
inline FrameAwaiter DelayFrame(long frames, CancellationToken token = {}) {
    return FrameAwaiter{frames, std::move(token)};
}
inline FrameAwaiter NextFrame(CancellationToken token = {}) {
    return FrameAwaiter{1, std::move(token)};
}

// co_await WaitUntil(predicate): no suspension when it already holds; otherwise checked once a frame.
struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    CancellationToken token;
    bool cancelled = false;
    std::exception_ptr failed{};
    bool await_ready() const { return !token.IsCancellationRequested() && predicate(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {
        if (failed) std::rethrow_exception(failed);
        if (cancelled || token.IsCancellationRequested()) throw OperationCanceledException();
    }
};
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return WaitUntilAwaiter{std::move(predicate), std::move(token)};
}

} // namespace Engine
