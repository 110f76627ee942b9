#pragma once
// Engine::detail::TweenCore: the state every tween and sequence shares, and the rule that maps
// played time to cycles. A tween is a function of its played time: Goto(elapsed) puts it where
// it belongs at that time (reading the start value on first entry, running the callbacks it
// passes). The TweenManager advances top-level tweens by their clock; a sequence moves its steps.
// Owned by the TweenManager (top level) or by the sequence that holds it; handles are weak.
// Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/CallbackErrors.h"
#include "engine/core/Ref.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenSettings.h"

namespace Engine {
class TweenManager;
}

namespace Engine::detail {

using Engine::kTimeEpsilon;

class TweenCore;
struct SteadyLane;

// What a tween's frames seldom read: its callbacks, the sequence that holds it and its id. Kept
// apart from the tween and made when first set, so that the per-frame fields of a tween sit
// together in its first cache lines.
struct TweenExtras {
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    std::weak_ptr<TweenCore> parent; // that sequence
    std::string id;                  // for Tween::Kill(id); empty: none
};

class TweenCore {
public:
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // The fields a frame of a playing tween reads come first, right after the virtual table and
    // before those of the derived tween, so that a frame touches few cache lines; the rarely read
    // ones are in the extras.
    bool active = true;   // false once killed
    bool playing = true;  // false while paused
    bool started = false; // start value read and OnStart run
    bool completed = false;
    bool nested = false;  // a step of a sequence, driven by it
    double elapsed = 0;   // seconds played, the delay included
    double lastClock = 0; // the value of the tween's clock when it was last advanced
    TweenSettings settings;

private:
    // The cycle a move landed in, kept so that the next moves inside the same cycle (nearly every
    // frame of a playing tween) skip the division that finds the cycle. It gives the same cycle
    // and the same local time as that division: `lo` and `hi` stay a billionth of a cycle inside
    // the cycle's bounds, far beyond the rounding of either computation.
    struct CycleWindow {
        double lo = 1, hi = 0; // empty until a move fills it
        double start = 0;      // cycle * d, exactly as the division path computes it
        double d = 0;          // the cycle duration it was made for
        int loops = 0;         // settings.loops it was made for
        int cycle = 0;
    };

    CycleWindow window_;
    std::unique_ptr<TweenExtras> extras_;
    unsigned long aliveAt_ = 0; // the DestroyCount() at which target and link were last alive
    // While the manager moves this tween in its steady lane: that manager and the index of the
    // tween in its list. The lane then holds the tween's elapsed time and clock (see LeaveLane).
    friend class Engine::TweenManager;
    TweenManager* lane_ = nullptr;
    size_t laneIndex_ = 0;
    void LeaveLaneNow();

public:
    Ref<Object> target; // the object whose value the tween changes, if any (see SetTarget)
    Ref<Object> link;   // the object whose life the tween is bound to, if any (see SetLink)

    // The callbacks, sequence and id, made on first use.
    TweenExtras& extras() {
        if (!extras_) extras_ = std::make_unique<TweenExtras>();
        return *extras_;
    }
    // The same without making them: null while nothing was set.
    const TweenExtras* extrasOrNull() const { return extras_.get(); }
    // The sequence that holds this tween, or null.
    std::shared_ptr<TweenCore> Parent() const { return extras_ ? extras_->parent.lock() : nullptr; }

    // Seconds of one cycle, without the delay.
    virtual double CycleDuration() const = 0;
    bool IsNested() const { return nested; }
    // Cycles that will be played; -1 for endless (never inside a sequence).
    int EffectiveLoops() const;
    // Delay plus every cycle; for an endless tween, delay plus one cycle.
    double FullDuration() const;
    // The target or the linked object was destroyed: the tween must not touch anything any more.
    bool Gone() const { return Dead(target) || Dead(link); }
    // The same for the frame's pass, which reads the life states again only when some object was
    // destroyed since they were last found alive (see detail::DestroyCount).
    bool GoneNow() {
        const unsigned long count = DestroyCount();
        if (aliveAt_ == count) return false;
        if (Gone()) return true;
        aliveAt_ = count;
        return false;
    }
    // Whether GoneNow() will read the life states.
    bool LifeUnchecked() const { return aliveAt_ != DestroyCount(); }
    // Replaces the target or the linked object.
    void SetTarget(Ref<Object> object) {
        target = std::move(object);
        aliveAt_ = 0;
    }
    void SetLink(Ref<Object> object) {
        link = std::move(object);
        aliveAt_ = 0;
    }
    // Asks the memory for the life states Gone() reads, ahead of the frame's pass reaching this
    // tween: they live apart from it, and waiting for them was most of the pass.
    void PrefetchLife() const {
        __builtin_prefetch(target.State().get());
        __builtin_prefetch(link.State().get());
    }
    // Active, not gone, and (when nested) its sequence active too.
    bool IsAlive() const;

    // Moves to `time` seconds of play (the delay included).
    void Goto(double time) { Move(time, false); }
    // The same for a top-level tween its manager has just found alive (not Gone): the frame by
    // frame move, which a tween of a value makes without detours while it stays in one cycle.
    virtual void Advance(double time) { Goto(time); }
    // Moves to the end of the last cycle (an endless tween: of the current one) and completes.
    void GotoEnd();
    // Stops the tween and its steps; runs OnKill when runKillCallback is set.
    virtual void Kill(bool runKillCallback);

    // Fills `lane` so that the manager can move this tween from it alone (see SteadyLane); false
    // when the next frames may need more than moving on in the cycle this tween is in.
    virtual bool EnterLane(SteadyLane& /*lane*/) { return false; }
    // Takes the tween out of its manager's lane, with the time it played there. Whatever reads
    // or changes a top-level tween from outside the manager's pass calls this first.
    void LeaveLane() {
        if (lane_) LeaveLaneNow();
    }

protected:
    TweenCore() = default;
    // Reads the start value (tweens of a value); called once, on the first move past the delay.
    virtual void Startup() {}
    // Shows cycle `cycle` at `local` seconds into it.
    virtual void Apply(int cycle, double local) = 0;
    // Whether the frames from now until the end of the current cycle only move the tween on:
    // playing at top level, started, life found alive at the current DestroyCount(), no update
    // callback, and a cycle window made for its current loops and cycle duration `d`.
    bool LaneReady(double d) const;
    // The fields of a lane that every tween of a value shares.
    void FillLane(SteadyLane& lane) const;
    // The cycle of the last move's window (while LaneReady).
    int CurrentCycle() const { return window_.cycle; }
    // Whether this cycle plays backwards (the odd cycles of a yoyo).
    bool Backward(int cycle) const { return settings.loopType == LoopType::Yoyo && cycle % 2 == 1; }
    // A move to `time` that stays inside the cycle of the last move, which does not end the
    // tween: sets the elapsed time and gives the cycle and the local time; false (and nothing
    // changed) when the move needs the whole of Goto. `d` is CycleDuration().
    bool SteadyMove(double time, double d, int& cycle, double& local) {
        time = std::max(0.0, time);
        const double played = time - settings.delay;
        if (!started || !InWindow(played, d)) return false;
        elapsed = time;
        cycle = window_.cycle;
        local = std::max(0.0, played - window_.start);
        return true;
    }

private:
    static bool Dead(const Ref<Object>& ref) {
        const auto& state = ref.State();
        return state && state->destroyed;
    }
    void Move(double time, bool toEnd);
    bool InWindow(double played, double d) const {
        const double x = played + kTimeEpsilon;
        return played >= 0 && x >= window_.lo && x < window_.hi &&
               settings.loops == window_.loops && d == window_.d;
    }
    void KeepWindow(int cycle, double d);

protected:
    // Runs one of the extras' callbacks, if set (see Invoke).
    void Run(std::function<void()> TweenExtras::*callback) const;
};

// Runs a callback through a copy, so that it may replace or kill the tween that holds it.
inline void Invoke(const std::function<void()>& callback) {
    if (!callback) return;
    auto keep = callback;
    RunContained(keep);
}

inline void TweenCore::Run(std::function<void()> TweenExtras::*callback) const {
    if (extras_) Invoke((*extras_).*callback);
}

} // namespace Engine::detail
