#pragma once
// Engine::detail::TweenCore: the state every tween and sequence shares, and the rule that maps
// played time to cycles. A tween is a function of its played time: Goto(elapsed) puts it where
// it belongs at that time (reading the start value on first entry, running the callbacks it
// passes). The TweenManager advances top-level tweens by their clock; a sequence moves its steps.
// Owned by the TweenManager (top level) or by the sequence that holds it; handles are weak.
// Main thread only.
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenSettings.h"

namespace Engine::detail {

using Engine::kTimeEpsilon;

class TweenCore {
public:
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    TweenSettings settings;
    Ref<Object> target; // the object whose value the tween changes, if any
    Ref<Object> link;   // the object whose life the tween is bound to, if any
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    bool active = true;   // false once killed
    bool playing = true;  // false while paused
    bool started = false; // start value read and OnStart run
    bool completed = false;
    bool nested = false;             // a step of a sequence, driven by it
    std::weak_ptr<TweenCore> parent; // that sequence
    double elapsed = 0;              // seconds played, the delay included
    double lastClock = 0;            // the value of the tween's clock when it was last advanced

    // Seconds of one cycle, without the delay.
    virtual double CycleDuration() const = 0;
    bool IsNested() const { return nested; }
    // Cycles that will be played; -1 for endless (never inside a sequence).
    int EffectiveLoops() const;
    // Delay plus every cycle; for an endless tween, delay plus one cycle.
    double FullDuration() const;
    // The target or the linked object was destroyed: the tween must not touch anything any more.
    bool Gone() const;
    // Active, not gone, and (when nested) its sequence active too.
    bool IsAlive() const;

    // Moves to `time` seconds of play (the delay included).
    void Goto(double time);
    // Moves to the end of the last cycle (an endless tween: of the current one) and completes.
    void GotoEnd();
    // Stops the tween and its steps; runs OnKill when runKillCallback is set.
    virtual void Kill(bool runKillCallback);

protected:
    TweenCore() = default;
    // Reads the start value (tweens of a value); called once, on the first move past the delay.
    virtual void Startup() {}
    // Shows cycle `cycle` at `local` seconds into it.
    virtual void Apply(int cycle, double local) = 0;
    // Whether this cycle plays backwards (the odd cycles of a yoyo).
    bool Backward(int cycle) const { return settings.loopType == LoopType::Yoyo && cycle % 2 == 1; }

private:
    void Move(double time, bool toEnd);
};

// Runs a callback through a copy, so that it may replace or kill the tween that holds it.
inline void Invoke(const std::function<void()>& callback) {
    if (!callback) return;
    auto keep = callback;
    keep();
}

} // namespace Engine::detail
