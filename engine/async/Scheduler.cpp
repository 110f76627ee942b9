#include "engine/async/Scheduler.h"

#include "engine/async/Task.h"
#include "engine/core/CallbackErrors.h"
#include "engine/loop/Time.h"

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

void Scheduler::EndOrphan(std::weak_ptr<detail::FrameLife> frame) {
    orphans_.push_back(std::move(frame));
}

bool Scheduler::IsReady(Wait& wait) {
    try {
        return wait.ready();
    } catch (...) {
        // The waiting coroutine gets the error; a wait with nowhere to put it reports it. Either
        // way it is resumed, rather than asked again every frame.
        if (wait.failed)
            *wait.failed = std::current_exception();
        else
            ReportCallbackError(std::current_exception());
        return true;
    }
}

void Scheduler::Tick() {
    // Orphans found while ending these are ended in the next frame.
    auto orphans = std::move(orphans_);
    orphans_.clear();
    for (auto& weak : orphans)
        if (auto life = weak.lock()) detail::EndOrphanedFrame(life);

    // Waits added while resuming are kept for the next frame.
    auto current = std::move(waits_);
    waits_.clear();
    std::vector<Wait> keep;
    struct Due {
        Wait wait;
        bool cancelled;
    };
    std::vector<Due> due;
    for (auto& w : current) {
        if (!w.frame.IsAlive()) continue; // its frame is gone: nothing is left to resume
        if (w.frame.OwnerGone()) {
            due.push_back({std::move(w), false}); // ended by Resume, its condition never asked
        } else if (w.token.IsCancellationRequested()) {
            due.push_back({std::move(w), true});
        } else if (IsReady(w)) {
            due.push_back({std::move(w), false});
        } else {
            keep.push_back(std::move(w));
        }
    }
    // Keep the order of registration: the kept waits come before those added during this pass.
    keep.insert(keep.end(), std::make_move_iterator(waits_.begin()),
                std::make_move_iterator(waits_.end()));
    waits_ = std::move(keep);
    for (auto& [w, cancelled] : due) {
        // An earlier resumption may have ended this frame; its flag lives in the frame.
        if (!w.frame.IsAlive()) continue;
        if (cancelled && w.cancelled) *w.cancelled = true;
        RunContained([&w] { w.frame.Resume(); });
    }
}

Task<void> DelayAsync(double seconds, TimeKind kind, CancellationToken token) {
    co_await Delay(seconds, kind, std::move(token));
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler& scheduler = Scheduler::Current();
    double due = Now(kind) + seconds;
    TimeKind k = kind;
    scheduler.Add(
        {[due, k] { return Now(k) + kTimeEpsilon >= due; }, FrameRef(h), token, &cancelled});
}

void FrameAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler& scheduler = Scheduler::Current();
    long target = Time::frameCount() + frames;
    scheduler.Add(
        {[target] { return Time::frameCount() >= target; }, FrameRef(h), token, &cancelled});
}

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler& scheduler = Scheduler::Current();
    scheduler.Add({predicate, FrameRef(h), token, &cancelled, &failed});
}

} // namespace Engine
