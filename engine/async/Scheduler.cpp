#include "engine/async/Scheduler.h"

#include "engine/async/Task.h"

namespace Engine {

Scheduler::Scheduler(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::Tasks, [this] { Tick(); });
    // Suspended coroutines are destroyed (not resumed) when the runtime ends.
    runtime_.AtShutdown([] { DestroySuspendedTasks(); });
}

Scheduler::~Scheduler() {
    runtime_.RemoveHook(hook_);
    DestroySuspendedTasks();
}

Scheduler& Scheduler::Current() { return Runtime::Current().Service<Scheduler>(); }

void Scheduler::Add(Wait wait) { waits_.push_back(std::move(wait)); }

void Scheduler::Tick() {
    // Waits added while resuming are kept for the next frame.
    auto current = std::move(waits_);
    waits_.clear();
    std::vector<Wait> keep;
    std::vector<Wait> resume;
    for (auto& w : current) {
        if (w.token.IsCancellationRequested()) {
            if (w.cancelled) *w.cancelled = true;
            resume.push_back(std::move(w));
        } else if (w.ready()) {
            resume.push_back(std::move(w));
        } else {
            keep.push_back(std::move(w));
        }
    }
    // Keep the order of registration: the kept waits come before those added during this pass.
    keep.insert(keep.end(), std::make_move_iterator(waits_.begin()),
                std::make_move_iterator(waits_.end()));
    waits_ = std::move(keep);
    for (auto& w : resume) w.handle.resume();
}

Task<void> DelayAsync(double seconds, TimeKind kind, CancellationToken token) {
    co_await Delay(seconds, kind, std::move(token));
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) {
    double due = Now(kind) + seconds;
    TimeKind k = kind;
    Scheduler::Current().Add({[due, k] { return Now(k) + 1e-9 >= due; }, h, token, &cancelled});
}

void FrameAwaiter::await_suspend(std::coroutine_handle<> h) {
    long target = Time::frameCount() + frames;
    Scheduler::Current().Add(
        {[target] { return Time::frameCount() >= target; }, h, token, &cancelled});
}

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler::Current().Add({predicate, h, token, &cancelled});
}

} // namespace Engine
