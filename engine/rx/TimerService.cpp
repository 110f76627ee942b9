/*
 * Keeps every started timer in one list, which a hook in the Timers phase walks, firing the due
 * ones in the order they were started. Disposing a timer only marks it and releases its callback.
 * The entry itself leaves the list at the end of a Tick, so pointers and indexes used during the
 * walk stay valid while callbacks start or stop timers.
 */
#include "engine/rx/TimerService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CallbackErrors.h"
#include "engine/loop/Time.h"

namespace Engine {

struct TimerService::Timer final : IDisposable {
    double due = 0;
    double period = 0;
    TimeKind kind = TimeKind::Game;
    std::function<void(long)> onTick;
    long count = 0;
    bool disposed = false;
    bool firing = false;

    void Dispose() override {
        disposed = true;
        // The callback may be running (it disposed its own timer); it is released after it returns.
        if (!firing) onTick = nullptr;
    }
    bool IsDisposed() const override { return disposed; }
};

TimerService::TimerService(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::Timers, [this] { Tick(); });
}

TimerService::~TimerService() {
    // The hook's lambda captures this, so it must go before the service does.
    runtime_.RemoveHook(hook_);
    // Handles may outlive the runtime; they read as disposed and release their callbacks.
    for (auto& t : timers_) t->Dispose();
}

TimerService& TimerService::Current() { return Runtime::Current().Service<TimerService>(); }

Disposable TimerService::Start(double due, double period, TimeKind kind,
                               std::function<void(long)> onTick) {
    auto timer = std::make_shared<Timer>();
    timer->due = Now(kind) + std::max(0.0, due);
    timer->period = period;
    timer->kind = kind;
    timer->onTick = std::move(onTick);
    timers_.push_back(timer);
    return Disposable(timer);
}

void TimerService::Tick() {
    // Read once, so one pass judges all timers by the same times; the order must match the values
    // of TimeKind, which index it.
    const double clocks[] = {Now(TimeKind::Game), Now(TimeKind::Unscaled), Now(TimeKind::Realtime)};
    // Timers appended by callbacks wait for the next Tick; indexing also survives the reallocation
    // that an append can cause.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = timers_[i].get();
        if (t->disposed) continue;
        const double now = clocks[static_cast<int>(t->kind)];
        if (now + kTimeEpsilon < t->due) continue;
        const long index = t->count++;
        if (t->period > 0) {
            // Stepping from the old due time keeps the rhythm: with period 1, due 1 and now 3.5,
            // due becomes 2, then gains floor(1.5 + 1) = 2 periods, so one tick fires and the next
            // is due at 4.
            t->due += t->period;
            if (t->due <= now + kTimeEpsilon)
                t->due += t->period * std::floor((now + kTimeEpsilon - t->due) / t->period + 1);
        } else {
            t->disposed = true; // a one-shot timer reads as disposed inside its own callback
        }
        t->firing = true;
        if (t->onTick) {
            auto& fn = t->onTick; // not copied: disposing defers the release until it returns
            RunContained([&fn, index] { fn(index); });
        }
        t->firing = false;
        // A handle may keep the timer alive much longer, so whatever the callback captured is
        // released here.
        if (t->disposed) t->onTick = nullptr;
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return t->disposed; }),
                  timers_.end());
}

size_t TimerService::PendingCount() const {
    return std::count_if(timers_.begin(), timers_.end(),
                         [](const std::shared_ptr<Timer>& t) { return !t->disposed; });
}

} // namespace Engine
