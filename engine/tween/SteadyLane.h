#pragma once
// Engine::detail::SteadyLane: what the TweenManager keeps of a playing tween whose frames, until
// its cycle ends, only move it on: where it is, the window of played time in which it stays in
// its cycle, its start and end values and how to write the value to its target. The manager's
// frame pass moves such a tween from this record alone, in the order of its list, without
// reaching the tween (which lies elsewhere in memory) and without any of the checks a tween with
// callbacks, a delay, a cycle end or a dead object needs: any of those takes the tween out of the
// lane, back to its own full move (see TweenManager::Tick). Main thread only.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/loop/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Engine::detail {

struct SteadyLane {
    // One frame of the tween from this record, at the frame's values of the three clocks (by
    // TimeKind); false, with nothing changed, when the frame needs the tween's own move. Null
    // while the tween is not in the lane.
    bool (*move)(SteadyLane& lane, const double* clocks) = nullptr;
    void* object = nullptr; // what `move` writes through: the target or the tween's accessor
    double elapsed = 0;     // the tween's elapsed and lastClock, kept here while it is in the lane
    double lastClock = 0;
    double delay = 0;
    double lo = 0, hi = 0;     // played seconds (plus the time epsilon) that stay in the cycle
    double start = 0;          // played seconds at the start of the cycle
    double duration = 0;       // of one cycle
    unsigned long aliveAt = 0; // DestroyCount() at which the tween's objects were found alive
    // What the tween's values are in this cycle (Tweener::CyclePlan, which `move` reads back).
    alignas(8) unsigned char plan[56] = {};
    Ease ease = Ease::Linear;
    TimeKind timeKind = TimeKind::Game;

    // The time steps of a frame, the same as those of the tween's own frame (TweenManager::Tick,
    // then TweenCore::SteadyMove): moves on to this frame's clock and gives the seconds into the
    // cycle, or gives false and changes nothing when the frame leaves the cycle or some object
    // was destroyed since the tween's were found alive.
    bool Step(const double* clocks, double& local) {
        if (aliveAt != DestroyCount()) return false;
        const double now = clocks[static_cast<int>(timeKind)];
        const double time = std::max(0.0, elapsed + Elapsed(timeKind, now, lastClock));
        const double played = time - delay;
        const double x = played + kTimeEpsilon;
        if (!(played >= 0 && x >= lo && x < hi)) return false;
        lastClock = now;
        elapsed = time;
        local = std::max(0.0, played - start);
        return true;
    }
};

} // namespace Engine::detail
