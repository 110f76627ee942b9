#pragma once
// Engine::TimerService: the per-runtime service that fires the subscribed timers in the Timers
// phase of every frame. A timer fires in the first frame whose clock (game, unscaled or real
// time) has reached its due time, at most once per frame; a periodic timer's next due time is a
// whole number of periods after the first, so it does not drift, and periods that a long frame
// skipped are dropped rather than fired in a burst. Timers subscribed during the Timers phase are
// looked at from the next frame on. Made on first use (Runtime::Service); main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/rx/Disposable.h"

namespace Engine {

class TimerService {
public:
    explicit TimerService(Runtime& runtime);
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // The service of the current runtime; throws std::logic_error when no runtime runs.
    static TimerService& Current();

    // Starts a timer due `due` seconds from now on `kind`'s clock, then every `period` seconds
    // (period <= 0: once). onTick receives 0, 1, 2, ... The handle stops it.
    Disposable Start(double due, double period, TimeKind kind, std::function<void(long)> onTick);
    // Fires the due timers; runs in the Timers phase.
    void Tick();
    // Timers not yet disposed.
    size_t PendingCount() const;

private:
    struct Timer;

    Runtime& runtime_;
    Runtime::HookId hook_;
    std::vector<std::shared_ptr<Timer>> timers_;
};

} // namespace Engine
