#pragma once
// Engine::TimerObservable: the description of a timer made by Observable::Timer or Interval.
// Nothing runs until Subscribe, which starts the timer on the current runtime and returns the
// handle that stops it; each Subscribe starts a timer of its own. Main thread only.
#include <functional>

#include "engine/loop/Time.h"
#include "engine/rx/Disposable.h"

namespace Engine {

class TimerObservable {
public:
    // due: seconds to the first tick; period: seconds between ticks, 0 for a one-shot timer.
    TimerObservable(double due, double period, TimeKind kind)
        : due_(due), period_(period), kind_(kind) {}

    // onTick receives the tick's number: 0 for the first.
    Disposable Subscribe(std::function<void(long)> onTick) const;
    Disposable Subscribe(std::function<void()> onTick) const;

    double due() const { return due_; }
    double period() const { return period_; }
    TimeKind kind() const { return kind_; }

private:
    double due_;
    double period_;
    TimeKind kind_;
};

} // namespace Engine
