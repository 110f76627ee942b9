#pragma once
// Engine::detail::SteadyLane: what the TweenManager keeps of a playing tween whose frames, until
// its cycle ends, only move it on: where it is, the window of played time in which it stays in
// its cycle, its start and end values and how to write the value to its target. The manager's
// frame pass moves such a tween from this record alone, in the order of its list, without
// reaching the tween (which lies elsewhere in memory) and without any of the checks a tween with
// callbacks, a delay, a cycle end or a dead object needs: any of those takes the tween out of the
// lane, back to its own full move (see TweenManager::Tick). Main thread only.
#include "engine/loop/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Engine::detail {

struct SteadyLane {
    // Writes the value at `local` seconds into the lane's cycle to the target; null while the
    // tween is not in the lane.
    void (*show)(const SteadyLane& lane, double local) = nullptr;
    void* object = nullptr; // what `show` writes through: the target or the tween's accessor
    double elapsed = 0;     // the tween's elapsed and lastClock, kept here while it is in the lane
    double lastClock = 0;
    double delay = 0;
    double lo = 0, hi = 0;     // played seconds (plus the time epsilon) that stay in the cycle
    double start = 0;          // played seconds at the start of the cycle
    double duration = 0;       // of one cycle
    unsigned long aliveAt = 0; // DestroyCount() at which the tween's objects were found alive
    float from[4] = {};        // the tween's start and end values (float, Vec2, Vec3, Color)
    float to[4] = {};
    int cycle = 0;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    TimeKind timeKind = TimeKind::Game;
};

} // namespace Engine::detail
