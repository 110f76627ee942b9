/*
 * Serves clock readings from the current runtime's TimeState, which the frame loop advances, so
 * even the realtime value holds still within a frame.
 */
#include "engine/loop/Time.h"

#include <cmath>

#include "engine/loop/Runtime.h"

namespace Engine {

namespace {
const TimeState& State() {
    // Read when no runtime is current; fixedDeltaTime is then 0.02 and timeScale 1, not zero.
    static const TimeState idle{};
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->time() : idle;
}
} // namespace

double Time::time() { return State().inFixedTimeStep ? State().fixedTime : State().time; }
double Time::deltaTime() {
    return State().inFixedTimeStep ? State().fixedDeltaTime : State().deltaTime;
}
double Time::unscaledTime() { return State().unscaledTime; }
double Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::realtimeSinceStartup() { return State().realtimeSinceStartup; }
double Time::fixedTime() { return State().fixedTime; }
double Time::fixedDeltaTime() { return State().fixedDeltaTime; }
double Time::timeScale() { return State().timeScale; }
long Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedTimeStep; }

void Time::SetTimeScale(double scale) {
    // A negative scale becomes 0. RunFrame computes deltaTime before any callback runs, so a new
    // scale counts from the next frame.
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->time().timeScale = scale < 0 ? 0 : scale;
}

double Now(TimeKind kind) {
    switch (kind) {
        // Unlike Time::time(), this stays on frame time inside a fixed step.
        case TimeKind::Game:
            return State().time;
        case TimeKind::Unscaled:
            return State().unscaledTime;
        case TimeKind::Realtime:
            return State().realtimeSinceStartup;
    }
    return 0;
}

double Elapsed(TimeKind kind, double now, double last) {
    const double span = now - last;
    // TimeState holds no realtime step to snap to.
    if (kind == TimeKind::Realtime) return span;
    const double step = kind == TimeKind::Game ? State().deltaTime : State().unscaledDeltaTime;
    // With a step of 0.1, 0.30000000000000004 - 0.2 gives 0.10000000000000003, and 0.1 is
    // returned.
    return std::abs(span - step) <= kTimeEpsilon ? step : span;
}

} // namespace Engine
