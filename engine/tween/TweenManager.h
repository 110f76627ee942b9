#pragma once
// Engine::TweenManager: the per-runtime service that owns and advances top-level tweens and
// sequences, in the Tweens phase of every frame. Each tween follows its own clock (game,
// unscaled or real time): it advances by the change of that clock since it was made or last
// advanced, so a tween made during Update gets its first update (at time 0) in the same frame.
// Tweens made during the Tweens phase (in a callback) wait for the next frame.
// A tween whose next frames only move it on within its cycle is moved from a record the manager
// keeps in its list (its steady lane, see detail::SteadyLane) until its cycle ends, a handle
// reaches it or some object is destroyed; the tweens are still advanced in the order they were
// made, so that where two write one value the later one's value stays.
// Made on first use (Runtime::Service); main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/tween/SteadyLane.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenPool.h"

namespace Engine {

class TweenManager {
public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The service of the current runtime; throws std::logic_error when no runtime runs.
    static TweenManager& Current();
    // The same, or nullptr when no runtime runs or none has made the service yet.
    static TweenManager* CurrentOrNull();

    // Takes a new tween; it plays from the current value of its clock.
    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Advances every playing top-level tween; runs in the Tweens phase.
    void Tick();
    // Kills the active top-level tweens for which `match` holds; returns how many.
    int KillWhere(const std::function<bool(const detail::TweenCore&)>& match, bool complete);
    // Top-level tweens that are active (playing or paused).
    size_t ActiveCount() const;

    // Where this manager's tweens and sequences are made (see detail::MakePooled).
    detail::TweenPool& Pool() { return *pool_; }

    // Kills a top-level tween: completing it first when asked, running OnKill.
    static void Kill(detail::TweenCore& tween, bool complete);

private:
    friend class detail::TweenCore; // takes itself out of the lane (TweenCore::LeaveLane)

    // A top-level tween and, while it is in it, its steady lane.
    struct Entry {
        std::shared_ptr<detail::TweenCore> core;
        detail::SteadyLane lane; // lane.move is null while the tween is not in the lane
    };

    static bool Finished(const detail::TweenCore& tween) {
        return !tween.active || tween.IsNested();
    }
    // Puts the tween at `index` into the lane when its next frames allow it.
    void EnterLane(size_t index);
    // Takes the tween at `index` out of the lane, giving it back the time played there.
    void LeaveLane(size_t index);
    void RemoveFinished();

    Runtime& runtime_;
    Runtime::HookId hook_;
    detail::TweenPool* pool_; // released, not deleted: handles may hold its tweens a while
    std::vector<Entry> tweens_;
};

} // namespace Engine
