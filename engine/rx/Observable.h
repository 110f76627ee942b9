#pragma once
// Engine::Observable: timers on the player loop, in game time (stops while the time scale is 0),
// unscaled time or real time. Subscribe to start one:
//   Observable::Timer(2.5, TimeKind::Unscaled).Subscribe([this] { Dismiss(); }).AddTo(*this);
// A timer with a negative due time fires in the first Timers phase. Periods must be positive
// (std::invalid_argument otherwise). Main thread only.
#include "engine/rx/TimerObservable.h"

namespace Engine {

class Observable {
public:
    // Once, `due` seconds from the subscription.
    static TimerObservable Timer(double due, TimeKind kind = TimeKind::Game);
    // First `due` seconds from the subscription, then every `period` seconds.
    static TimerObservable Timer(double due, double period, TimeKind kind = TimeKind::Game);
    // Every `period` seconds, the first one `period` seconds from the subscription.
    static TimerObservable Interval(double period, TimeKind kind = TimeKind::Game);
};

} // namespace Engine
