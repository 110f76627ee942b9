#include "engine/tween/TweenCore.h"

#include <cmath>
#include <limits>

#include "engine/tween/SteadyLane.h"

namespace Engine::detail {

int TweenCore::EffectiveLoops() const {
    if (settings.loops < 0) return IsNested() ? 1 : -1;
    return settings.loops == 0 ? 1 : settings.loops;
}

double TweenCore::FullDuration() const {
    int loops = EffectiveLoops();
    return settings.delay + CycleDuration() * (loops < 0 ? 1 : loops);
}

bool TweenCore::IsAlive() const {
    if (!active || Gone()) return false;
    auto owner = Parent();
    return !owner || owner->IsAlive();
}

void TweenCore::GotoEnd() {
    double d = CycleDuration();
    int loops = EffectiveLoops();
    double end = FullDuration();
    if (loops < 0 && d > kTimeEpsilon) {
        // An endless tween ends the cycle it is in.
        double cycle = std::floor((std::max(0.0, elapsed - settings.delay) + kTimeEpsilon) / d);
        end = settings.delay + d * (cycle + 1);
    }
    Move(end, true);
}

void TweenCore::KeepWindow(int cycle, double d) {
    // Far from int range and from the precision of a double's product, or not at all.
    if (cycle >= (1 << 20)) return;
    window_.start = cycle * d;
    window_.lo = window_.start + d * 1e-9;
    window_.hi = (cycle + 1) * d - d * 1e-9;
    window_.d = d;
    window_.loops = settings.loops;
    window_.cycle = cycle;
}

void TweenCore::Move(double time, bool toEnd) {
    int steadyCycle = 0;
    double steadyLocal = 0;
    if (!toEnd && SteadyMove(time, CycleDuration(), steadyCycle, steadyLocal)) {
        // Inside the cycle of the last move, which is not the last one's end: never done here.
        Apply(steadyCycle, steadyLocal);
        if (!active) return;
        Run(&TweenExtras::onUpdate);
        return;
    }
    time = std::max(0.0, time);
    double played = time - settings.delay;
    elapsed = time;
    if (played < -kTimeEpsilon && !toEnd) {
        // Still in the delay. A sequence moving backwards over a started step puts it back at its start.
        if (started) Apply(0, 0);
        return;
    }
    if (!started) {
        started = true;
        if (!Gone()) Startup();
        Run(&TweenExtras::onStart);
        if (!active) return;
    }
    const double d = CycleDuration();
    const int loops = EffectiveLoops();
    int cycle = 0;
    double local = d;
    bool done = toEnd;
    if (d <= kTimeEpsilon) {
        // A step without duration is at its end as soon as it is reached, whatever its loops.
        cycle = loops > 0 ? loops - 1 : 0;
        done = true;
    } else if (toEnd && loops > 0) {
        cycle = loops - 1;
    } else {
        double c = std::floor((std::max(0.0, played) + kTimeEpsilon) / d);
        cycle =
            static_cast<int>(std::min(c, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        local = std::max(0.0, played - cycle * d);
        if (toEnd) {
            // An endless tween completes the cycle it is in.
            cycle = std::max(0, cycle - 1);
            local = d;
        } else if (loops > 0 && cycle >= loops) {
            cycle = loops - 1;
            local = d;
            done = true;
        } else {
            KeepWindow(cycle, d);
        }
    }
    Apply(cycle, local);
    if (!active) return;
    Run(&TweenExtras::onUpdate);
    if (!active) return;
    if (done && !completed) {
        completed = true;
        Run(&TweenExtras::onComplete);
    }
}

bool TweenCore::LaneReady(double d) const {
    return active && playing && started && !completed && !nested && aliveAt_ == DestroyCount() &&
           (!extras_ || !extras_->onUpdate) && window_.lo < window_.hi &&
           window_.loops == settings.loops && window_.d == d;
}

void TweenCore::FillLane(SteadyLane& lane) const {
    lane.elapsed = elapsed;
    lane.lastClock = lastClock;
    lane.delay = settings.delay;
    lane.lo = window_.lo;
    lane.hi = window_.hi;
    lane.start = window_.start;
    lane.duration = window_.d;
    lane.aliveAt = aliveAt_;
    lane.ease = settings.ease;
    lane.timeKind = settings.timeKind;
}

void TweenCore::Kill(bool runKillCallback) {
    LeaveLane();
    if (!active) return;
    active = false;
    if (runKillCallback) Run(&TweenExtras::onKill);
}

} // namespace Engine::detail
